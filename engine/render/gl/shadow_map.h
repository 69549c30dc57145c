#pragma once
// The sun's shadow map: a depth picture of what stands in a square of ground
// round a focus point, seen along the sunlight. The square keeps its
// orientation (it turns only with the sun) and moves in whole texels, so
// shadow edges stay still while the focus drives along.
#include <GLES3/gl3.h>

#include <glm/glm.hpp>

namespace engine::gl {

/// World to the light's clip space for a square `metres` a side of `texels`
/// texels round `focus`, sunlight travelling along `sunDirection`: the view
/// turns only with the sun, and the square moves across it in whole texels.
glm::mat4 sunViewProj(glm::vec3 focus, glm::vec3 sunDirection, float metres, int texels);

class ShadowMap {
  public:
    /// `texels` a side; `metres` the side of the square it covers.
    ShadowMap(int texels, float metres);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Places the square round `focus` for sunlight travelling along `sunDirection`.
    void fit(glm::vec3 focus, glm::vec3 sunDirection);
    /// World to light clip space (what the depth program draws with).
    const glm::mat4& lightViewProj() const { return viewProj_; }
    /// World to the map's texture space (0..1, depth in z), for the lit shader.
    glm::mat4 lookup() const;

    /// Binds the map as the target and the depth program; the caller draws
    /// casters (their model matrices per instance at attribute 4, as the
    /// mesh program takes them), then end() restores the screen.
    void begin();
    void end(GLint screenFramebuffer, glm::ivec2 viewport);
    GLuint texture() const { return depth_; }

  private:
    int texels_;
    float metres_;
    GLuint fbo_ = 0, depth_ = 0, program_ = 0;
    GLint uLightViewProj_ = -1;
    glm::mat4 viewProj_{1};
};

}  // namespace engine::gl
