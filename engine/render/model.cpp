// glTF through tinygltf (Debian's libtinygltf-dev): one header, glTF only,
// parsed with the nlohmann/json we already link; no file system access and
// no image decoder of its own (both switched off below).
#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/image.h"
#include "engine/services/assets.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// glTF is right-handed; the game is left-handed with the same y up and z
// forward, so x changes sign.
constexpr glm::vec3 kMirror{-1, 1, 1};

// Puts the file's name before every message. Callers use the checked value straight after the
// check, so this must not return.
[[noreturn]] void fail(const std::string& file, const std::string& what) {
    throw ModelError(file + ": " + what);
}

// Called by tinygltf for each embedded picture. A failure is appended to `err`, which loadModel
// puts in the ModelError it throws, so one undecodable picture rejects the model.
bool decodePicture(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    std::string why;
    auto pic = decodeImage(std::span(bytes, static_cast<std::size_t>(size)), &why);
    if (!pic) {
        if (err) *err += "picture " + image->name + ": " + why;
        return false;
    }
    image->width = pic->width;
    image->height = pic->height;
    // Describes the pixels as four 8-bit channels; loadModel drops a picture whose component count
    // or byte size does not fit that.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(pic->rgba);
    return true;
}

// Reads accessor elements as floats (normalised integers scaled to 0..1),
// checking every byte it touches lies inside its buffer.
class AccessorReader {
  public:
    // Follows accessor, buffer view and buffer in turn, checking each index before it is used. The
    // reader keeps a bare pointer into the buffer's data, so the tinygltf model must outlive it
    // and stay unchanged.
    AccessorReader(const tinygltf::Model& m, int index, const std::string& file) {
        if (index < 0 || index >= static_cast<int>(m.accessors.size()))
            fail(file, "accessor " + std::to_string(index) + " does not exist");
        const auto& a = m.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) fail(file, "sparse accessors are not read");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
            fail(file, "accessor " + std::to_string(index) + " has no buffer view");
        const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
            fail(file, "buffer view without a buffer");
        const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        const int bytes =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        if (components_ <= 0 || bytes <= 0) fail(file, "accessor of an unknown type");
        type_ = a.componentType;
        // The flag matters to integer components; get returns floats as stored.
        normalized_ = a.normalized || type_ == TINYGLTF_COMPONENT_TYPE_FLOAT;
        count_ = a.count;
        const std::size_t element = static_cast<std::size_t>(components_ * bytes);
        // A stride of 0 in the view means the elements are packed with no gap between them.
        stride_ = view.byteStride ? view.byteStride : element;
        const std::size_t start = view.byteOffset + a.byteOffset;
        // The last element needs its own bytes but not a whole stride: three 12-byte elements at
        // stride 32 from offset 0 need 2 * 32 + 12 = 76 bytes, not 96. An empty accessor is
        // handled apart because count_ - 1 would wrap around.
        const std::size_t need = count_ ? start + stride_ * (count_ - 1) + element : start;
        if (view.byteOffset + view.byteLength > buffer.size() ||
            need > view.byteOffset + view.byteLength)
            fail(file, "accessor " + std::to_string(index) + " runs past its buffer");
        data_ = buffer.data() + start;
    }
    std::size_t count() const { return count_; }
    int components() const { return components_; }
    // Overrides the accessor's own flag, so call it before the first get.
    void normalize() { normalized_ = true; }
    /// Component c of element i.
    float get(std::size_t i, int c) const {
        const std::uint8_t* p = data_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return read<float>(p, c);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return scale(read<std::uint8_t>(p, c), 255.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return scale(read<std::uint16_t>(p, c), 65535.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                // Not scaled, whatever the flag says, and values above 16777216 may be rounded by
                // the float.
                return static_cast<float>(read<std::uint32_t>(p, c));
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                return scale(read<std::int8_t>(p, c), 127.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return scale(read<std::int16_t>(p, c), 32767.0f);
            default:
                return 0;
        }
    }
    // Reads the integer directly: going through get would scale a normalised index and could round
    // a large one.
    std::uint32_t index(std::size_t i) const {
        const std::uint8_t* p = data_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return read<std::uint8_t>(p, 0);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return read<std::uint16_t>(p, 0);
            default:
                return read<std::uint32_t>(p, 0);
        }
    }

  private:
    // The bytes come from a file buffer and need not be aligned for T, so they are copied out
    // instead of being read through a cast pointer.
    template <class T>
    static T read(const std::uint8_t* p, int c) {
        T v;
        std::memcpy(&v, p + static_cast<std::size_t>(c) * sizeof(T), sizeof(T));
        return v;
    }
    // The lower limit matters for signed types, whose range reaches one step further below zero:
    // -128 / 127 is about -1.008 and becomes -1.
    float scale(float v, float max) const { return normalized_ ? std::max(v / max, -1.0f) : v; }
    const std::uint8_t* data_ = nullptr;
    std::size_t count_ = 0, stride_ = 0;
    int components_ = 0, type_ = 0;
    bool normalized_ = false;
};

// Scales first, then rotates, then translates; another order would stretch or swing the offset
// from the parent. The result is relative to the parent, and loadModel chains these into toModel.
glm::mat4 nodeMatrix(const ModelNode& n) {
    return glm::translate(glm::mat4(1), n.translation) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1), n.scale);
}

// Fills the node's translation, rotation and scale from either form glTF allows. A 4 x 4 matrix
// wins and is split into the three; otherwise each value the file leaves out keeps ModelNode's
// default.
void readNode(const tinygltf::Node& from, ModelNode& to) {
    if (from.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the 16 values are copied in order
        // without transposing.
        for (int k = 0; k < 16; ++k)
            glm::value_ptr(m)[k] = static_cast<float>(from.matrix[static_cast<std::size_t>(k)]);
        // Mirrored on both sides: M * m * M.
        const glm::mat4 mirror = glm::scale(glm::mat4(1), kMirror);
        m = mirror * m * mirror;
        to.translation = glm::vec3(m[3]);
        // The length of each axis column is the scale along that axis, and dividing by it leaves a
        // unit column for the rotation: (0, 0, 2) gives scale 2 and axis (0, 0, 1).
        to.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                    glm::length(glm::vec3(m[2]))};
        const glm::mat3 r{glm::vec3(m[0]) / to.scale.x, glm::vec3(m[1]) / to.scale.y,
                          glm::vec3(m[2]) / to.scale.z};
        to.rotation = glm::quat_cast(r);
        return;
    }
    if (from.translation.size() == 3)
        to.translation =
            kMirror * glm::vec3(from.translation[0], from.translation[1], from.translation[2]);
    // glTF stores x, y, z, w while this constructor takes w first, hence index 3 in front. A
    // quarter turn about y, (0, 0.707, 0, 0.707), becomes w = 0.707, y = -0.707, the same turn the
    // other way.
    if (from.rotation.size() ==
        4)  // a mirrored rotation turns the other way about the mirrored axis
        to.rotation =
            glm::quat(static_cast<float>(from.rotation[3]), static_cast<float>(from.rotation[0]),
                      -static_cast<float>(from.rotation[1]), -static_cast<float>(from.rotation[2]));
    // Scale needs no mirroring: a sign change on x applied on both sides cancels out.
    if (from.scale.size() == 3) to.scale = glm::vec3(from.scale[0], from.scale[1], from.scale[2]);
}

// A material names a texture and the texture names an image, so there are two lookups. An index
// outside its list, such as the -1 of an unset texture, gives null. `pictures` must line up with
// the model's images; materials sharing an image share one Picture.
std::shared_ptr<const Picture> picture(const tinygltf::Model& m, int textureIndex,
                                       std::vector<std::shared_ptr<const Picture>>& pictures) {
    if (textureIndex < 0 || textureIndex >= static_cast<int>(m.textures.size())) return nullptr;
    const int source = m.textures[static_cast<std::size_t>(textureIndex)].source;
    if (source < 0 || source >= static_cast<int>(pictures.size())) return nullptr;
    return pictures[static_cast<std::size_t>(source)];
}

// Gathers all primitives into one vertex list, with a separate index list per material, and joins
// those lists at the end. `model.materials` must be filled first, since it sets the number of
// parts and supplies the base colours.
MeshData readMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const Model& model) {
    const std::string& file = model.file;
    const std::size_t materialCount = std::max<std::size_t>(1, model.materials.size());
    std::vector<std::vector<std::uint32_t>> parts(materialCount);
    MeshData out;
    for (const auto& prim : mesh.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES)
            fail(file, "mesh " + mesh.name + " has primitives that are not triangles");
        const auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) fail(file, "mesh " + mesh.name + " has no positions");
        const AccessorReader positions(m, pos->second, file);
        if (positions.components() != 3) fail(file, "positions are not 3D");
        const std::size_t n = positions.count();
        // An absent attribute gives nullopt and is skipped below. A present one must have as many
        // elements as the positions, because the same i reads them all.
        auto optional = [&](const char* name) -> std::optional<AccessorReader> {
            const auto it = prim.attributes.find(name);
            if (it == prim.attributes.end()) return std::nullopt;
            AccessorReader r(m, it->second, file);
            // Integer colours and texture coordinates are always 0..1.
            if (std::string_view(name) != "NORMAL") r.normalize();
            if (r.count() != n) fail(file, std::string(name) + " count differs from positions'");
            return r;
        };
        const auto normals = optional("NORMAL");
        const auto uvs = optional("TEXCOORD_0");
        const auto colors = optional("COLOR_0");
        // A primitive with no material, or one out of range, goes to part 0.
        const int mat =
            prim.material >= 0 && prim.material < static_cast<int>(model.materials.size())
                ? prim.material
                : 0;
        // The base colour is multiplied into the vertices here, and the Surface that flatten
        // builds is not given it; applying it again later would tint twice.
        const glm::vec4 base = model.materials.empty()
                                   ? glm::vec4(1)
                                   : model.materials[static_cast<std::size_t>(mat)].baseColor;
        // A primitive's indices count from its own first vertex, but all primitives share one
        // list. With 24 vertices already stored, index 5 becomes 29.
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        if (out.vertices.size() + n > std::numeric_limits<std::uint32_t>::max())
            fail(file, "too many vertices");
        for (std::size_t i = 0; i < n; ++i) {
            MeshData::Vertex v;
            v.position =
                kMirror * glm::vec3(positions.get(i, 0), positions.get(i, 1), positions.get(i, 2));
            if (normals)
                v.normal =
                    kMirror * glm::vec3(normals->get(i, 0), normals->get(i, 1), normals->get(i, 2));
            if (uvs) v.uv = {uvs->get(i, 0), uvs->get(i, 1)};
            glm::vec4 c(1);
            if (colors)
                c = {colors->get(i, 0), colors->get(i, 1), colors->get(i, 2),
                     colors->components() == 4 ? colors->get(i, 3) : 1.0f};
            v.color = base * c;
            out.vertices.push_back(v);
        }
        auto& list = parts[static_cast<std::size_t>(mat)];
        // The check is on the file's own indices, before `first` is added; afterwards a bad index
        // could land on another primitive's vertex.
        auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            if (a >= n || b >= n || c >= n)
                fail(file, "mesh " + mesh.name + " has an index past its vertices");
            // Mirroring turns the winding over; swapping two corners turns it back.
            list.insert(list.end(), {first + a, first + c, first + b});
        };
        // Without indices the vertices are taken three at a time in file order. In both cases one
        // or two left over at the end are ignored: 8 indices make 2 triangles.
        if (prim.indices >= 0) {
            const AccessorReader idx(m, prim.indices, file);
            for (std::size_t i = 0; i + 2 < idx.count(); i += 3)
                add(idx.index(i), idx.index(i + 1), idx.index(i + 2));
        } else {
            for (std::size_t i = 0; i + 2 < n; i += 3)
                add(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1),
                    static_cast<std::uint32_t>(i + 2));
        }
    }
    // Empty lists still get a part, so that part k stays material k, which flatten relies on.
    // Lists of 6, 0 and 3 indices give (0, 6), (6, 0) and (6, 3) as first and count.
    for (const auto& list : parts) {
        out.parts.push_back({static_cast<std::uint32_t>(out.indices.size()),
                             static_cast<std::uint32_t>(list.size())});
        out.indices.insert(out.indices.end(), list.begin(), list.end());
    }
    return out;
}

// Starts from the first vertex, not from zero, so a mesh away from the origin gets a tight box. An
// empty mesh keeps the bounds it had.
void computeBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) return;
    mesh.boundsMin = mesh.boundsMax = mesh.vertices[0].position;
    for (const auto& v : mesh.vertices) {
        mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
        mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
    }
}

}  // namespace

// Returns the first match in file order, or null. The pointer leads into `nodes`, so it lasts only
// as long as the model and that vector's storage.
const ModelNode* Model::findNode(std::string_view name) const {
    for (const auto& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// For nodes a caller cannot do without: a missing one throws instead of giving null.
const ModelNode& Model::node(std::string_view name) const {
    if (const auto* n = findNode(name)) return *n;
    throw ModelError(file + ": no node called \"" + std::string(name) + "\"");
}

int Model::materialIndex(std::string_view name) const {
    for (std::size_t k = 0; k < materials.size(); ++k)
        if (materials[k].name == name) return static_cast<int>(k);
    return -1;
}

// Returns every material index once, painted ones first. Materials Glass, Paint1, Paint give 2, 1,
// 0. The numbering stops at the first gap, so with no Paint1 a Paint2 is placed among the rest in
// file order.
std::vector<int> Model::paintOrder() const {
    std::vector<int> order;
    for (int k = 0;; ++k) {
        const int m = materialIndex(k == 0 ? "Paint" : "Paint" + std::to_string(k));
        if (m < 0) break;
        order.push_back(m);
    }
    for (int m = 0; m < static_cast<int>(materials.size()); ++m)
        if (std::find(order.begin(), order.end(), m) == order.end()) order.push_back(m);
    return order;
}

// Bakes the node tree into a single mesh: each node's mesh is moved into the space of `root` (or
// of the model when null), and its triangles are sorted into parts in paintOrder's order. Relies
// on the toModel matrices set by loadModel.
MeshData Model::flatten(const ModelNode* root) const {
    const std::size_t partCount = std::max<std::size_t>(1, materials.size());
    std::vector<std::vector<std::uint32_t>> parts(partCount);
    // slot[m]: the part material m's triangles go to.
    std::vector<std::size_t> slot(partCount, 0);
    const auto order = paintOrder();
    // Turns the order round, from position-to-material into material-to-position: an order of 2,
    // 0, 1 gives slot[2] = 0, slot[0] = 1, slot[1] = 2.
    for (std::size_t k = 0; k < order.size(); ++k) slot[static_cast<std::size_t>(order[k])] = k;
    MeshData out;
    // Cancels the root's own placement, so its mesh comes out in the root's local space wherever
    // it sits in the model.
    const glm::mat4 toRoot = root ? glm::inverse(root->toModel) : glm::mat4(1);
    auto visit = [&](auto& self, int index) -> void {
        const ModelNode& n = nodes[static_cast<std::size_t>(index)];
        // Returns before the children are visited, so everything below a collider is left out too.
        // Asking for the collider itself as root still gives its mesh.
        if (n.name == "Collider" && &n != root) return;  // for physics, not drawn
        if (n.mesh >= 0) {
            const MeshData& mesh = meshes[static_cast<std::size_t>(n.mesh)];
            const glm::mat4 xf = toRoot * n.toModel;
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale. With x doubled, normal (1, 1, 0) becomes (0.5, 1, 0), still square to the
            // stretched edge (2, -1, 0).
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
            // A mirroring node transform turns the winding over as well.
            const bool flip = glm::determinant(glm::mat3(xf)) < 0;
            const auto first = static_cast<std::uint32_t>(out.vertices.size());
            // Each vertex is copied, because several nodes may use the same mesh and the stored
            // one must stay as loaded.
            for (auto v : mesh.vertices) {
                v.position = glm::vec3(xf * glm::vec4(v.position, 1));
                const glm::vec3 normal = nm * v.normal;
                // A zero-length normal is left alone, as normalising it would divide by zero.
                if (glm::length(normal) > 0) v.normal = glm::normalize(normal);
                out.vertices.push_back(v);
            }
            for (std::size_t k = 0; k < mesh.parts.size() && k < partCount; ++k) {
                const auto& part = mesh.parts[k];
                auto& list = parts[slot[k]];
                for (std::uint32_t i = 0; i + 2 < part.count; i += 3) {
                    const std::uint32_t* t = &mesh.indices[part.first + i];
                    if (flip)
                        list.insert(list.end(), {first + t[0], first + t[2], first + t[1]});
                    else
                        list.insert(list.end(), {first + t[0], first + t[1], first + t[2]});
                }
            }
        }
        for (int c : n.children) self(self, c);
    };
    if (root) {
        // The index comes from pointer arithmetic, so `root` must point into this model's `nodes`,
        // as findNode's result does, and not at a copy.
        visit(visit, static_cast<int>(root - nodes.data()));
    } else {
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k].parent < 0) visit(visit, static_cast<int>(k));
    }
    for (const auto& list : parts) {
        out.parts.push_back({static_cast<std::uint32_t>(out.indices.size()),
                             static_cast<std::uint32_t>(list.size())});
        out.indices.insert(out.indices.end(), list.begin(), list.end());
    }
    // The parts were laid out in this same order, so part k takes material order[k]. With no
    // materials the loop does not run, and the single part is given no surface here.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const ModelMaterial& m = materials[static_cast<std::size_t>(order[k])];
        auto surface = std::make_shared<Surface>();
        surface->metallic = std::clamp(m.metallic, 0.0f, 1.0f);
        surface->roughness = std::clamp(m.roughness, 0.0f, 1.0f);
        surface->emissive = m.emissive;
        surface->baseColorMap = m.baseColorMap;
        surface->metallicRoughnessMap = m.metallicRoughnessMap;
        surface->normalMap = m.normalMap;
        surface->emissiveMap = m.emissiveMap;
        out.parts[k].surface = std::move(surface);
    }
    // glTF base colour factors and vertex colours are linear values, and they were stored without
    // conversion.
    out.linearColors = true;
    computeBounds(out);
    return out;
}

// Each stage needs the one before: materials look up pictures, meshes need the materials, and
// nodes are placed once all parent links are known. The result holds its own copies, so `bytes`
// may be released afterwards. Bad input throws ModelError.
std::shared_ptr<const Model> loadModel(std::span<const std::uint8_t> bytes,
                                       const std::string& file) {
    tinygltf::TinyGLTF reader;
    // Must be set before loading, since tinygltf's built-in decoder is compiled out.
    reader.SetImageLoader(&decodePicture, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // The loader takes its length as an unsigned int; a larger size would be cut short by the cast
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) fail(file, "too large");
    if (!reader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size())))
        fail(file, err.empty() ? "not a glTF binary" : err);

    auto model = std::make_shared<Model>();
    model->file = file;
    std::vector<std::shared_ptr<const Picture>> pictures;
    for (const auto& img : m.images) {
        // An unusable picture still takes a null entry; skipping it would shift every later index
        // and give materials the wrong pictures.
        if (img.width <= 0 || img.height <= 0 || img.component != 4 ||
            img.image.size() != static_cast<std::size_t>(img.width) * img.height * 4) {
            pictures.push_back(nullptr);
            continue;
        }
        auto pic = std::make_shared<Picture>();
        pic->width = img.width;
        pic->height = img.height;
        pic->rgba = img.image;
        pic->name = file + ":" + img.name;
        pictures.push_back(std::move(pic));
    }
    for (const auto& from : m.materials) {
        ModelMaterial to;
        to.name = from.name;
        const auto& pbr = from.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            to.baseColor = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                            pbr.baseColorFactor[3]};
        to.metallic = static_cast<float>(pbr.metallicFactor);
        to.roughness = static_cast<float>(pbr.roughnessFactor);
        if (from.emissiveFactor.size() == 3)
            to.emissive = {from.emissiveFactor[0], from.emissiveFactor[1], from.emissiveFactor[2]};
        to.baseColorMap = picture(m, pbr.baseColorTexture.index, pictures);
        to.metallicRoughnessMap = picture(m, pbr.metallicRoughnessTexture.index, pictures);
        to.normalMap = picture(m, from.normalTexture.index, pictures);
        to.emissiveMap = picture(m, from.emissiveTexture.index, pictures);
        model->materials.push_back(std::move(to));
    }
    for (const auto& mesh : m.meshes) {
        model->meshes.push_back(readMesh(m, mesh, *model));
        computeBounds(model->meshes.back());
    }
    const int nodeCount = static_cast<int>(m.nodes.size());
    // All nodes exist before the loop because a child may come later in the file than its parent,
    // and its `parent` is written from here.
    model->nodes.resize(m.nodes.size());
    for (int k = 0; k < nodeCount; ++k) {
        const auto& from = m.nodes[static_cast<std::size_t>(k)];
        auto& to = model->nodes[static_cast<std::size_t>(k)];
        to.name = from.name;
        to.mesh = from.mesh >= 0 && from.mesh < static_cast<int>(m.meshes.size()) ? from.mesh : -1;
        readNode(from, to);
        for (int c : from.children) {
            // A node may have one parent at most: if nodes 1 and 2 both list 3, the second listing
            // fails. Without this check a shared child would be visited, and drawn, twice.
            if (c < 0 || c >= nodeCount || c == k ||
                model->nodes[static_cast<std::size_t>(c)].parent >= 0)
                fail(file, "node " + from.name + " has a child that is not a tree's");
            model->nodes[static_cast<std::size_t>(c)].parent = k;
            to.children.push_back(c);
        }
    }
    // Parents before children: walk down from the tops (a loop leaves nodes unreached).
    std::vector<bool> reached(model->nodes.size(), false);
    // Sets the node's matrix before going down, because each child multiplies its own onto it.
    auto place = [&](auto& self, int k, const glm::mat4& parent) -> void {
        auto& n = model->nodes[static_cast<std::size_t>(k)];
        reached[static_cast<std::size_t>(k)] = true;
        n.toModel = parent * nodeMatrix(n);
        for (int c : n.children) self(self, c, n.toModel);
    };
    // In a loop such as 1 to 2 and back to 1, both nodes have a parent, so neither is a starting
    // point and both stay unreached. That also keeps the recursion finite.
    for (int k = 0; k < nodeCount; ++k)
        if (model->nodes[static_cast<std::size_t>(k)].parent < 0) place(place, k, glm::mat4(1));
    if (std::find(reached.begin(), reached.end(), false) != reached.end())
        fail(file, "its nodes form a loop");
    return model;
}

// The asset arrives as characters and is viewed as bytes without copying; `text` outlives the call
// that reads it. The relative path also serves as the file name in errors and picture names.
std::shared_ptr<const Model> loadModelAsset(const std::string& relative) {
    const auto text = readAsset(relative);
    if (!text) throw ModelError(relative + ": cannot be read");
    return loadModel(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()),
                     relative);
}

}  // namespace engine
