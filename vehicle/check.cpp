/*
 * Builds a fresh layer list from the textures and swaps it into the terrain in one move; an empty
 * list leaves no layers.
 */
#include "vehicle/check.h"

void check::Start() {
    if (!Terrainn) return;
    std::vector<engine::Terrain::Layer> layers;
    layers.reserve(tex2.size());
    for (const auto& t : tex2) {
        engine::Terrain::Layer layer;
        layer.diffuse = t;
        layers.push_back(std::move(layer));
    }
    Terrainn->layers = std::move(layers);
}

void check::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, tex2, Terrainn);
}
