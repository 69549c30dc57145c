#include "engine/render/gl/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_util.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {

namespace {

/// How far up the sunlight the map's near plane stands from the focus, and
/// how deep it reaches: tall enough for a silo, deep enough for the ground.
constexpr float kLightHeight = 120.0f, kLightDepth = 240.0f;

}  // namespace

glm::mat4 sunViewProj(glm::vec3 focus, glm::vec3 sunDirection, float metres, int texels) {
    const glm::vec3 d =
        glm::length(sunDirection) > 1e-6f ? glm::normalize(sunDirection) : glm::vec3(0, -1, 0);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(glm::vec3(0), d, up);
    glm::vec3 f = glm::vec3(view * glm::vec4(focus, 1));
    const float texel = metres / static_cast<float>(std::max(1, texels));
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const float h = metres * 0.5f;
    // View space looks down -z: the near plane stands kLightHeight up the light.
    const glm::mat4 proj =
        glm::ortho(f.x - h, f.x + h, f.y - h, f.y + h, -f.z - kLightHeight, -f.z + kLightDepth);
    return proj * view;
}

ShadowMap::ShadowMap(int texels, float metres) : texels_(texels), metres_(metres) {
    program_ = program(shaders::depthVertex, shaders::depthFragment);
    uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texels_, texels_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Compared in the sampler, and filtered there: four depth tests blended
    // for a soft edge at the price of one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &depth_);
        glDeleteProgram(program_);
        throw std::runtime_error("the shadow map's framebuffer is not complete");
    }
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &depth_);
    glDeleteProgram(program_);
}

void ShadowMap::fit(glm::vec3 focus, glm::vec3 sunDirection) {
    viewProj_ = sunViewProj(focus, sunDirection, metres_, texels_);
}

glm::mat4 ShadowMap::lookup() const {
    const glm::mat4 bias =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    return bias * viewProj_;
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, texels_, texels_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    // Pushed back a little, so a lit face does not shadow itself in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
}

void ShadowMap::end(GLint screenFramebuffer, glm::ivec2 viewport) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    glViewport(0, 0, viewport.x, viewport.y);
}

}  // namespace engine::gl
