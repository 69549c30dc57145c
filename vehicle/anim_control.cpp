#include "vehicle/anim_control.h"

void AnimControl::setThirdSlot(const std::shared_ptr<engine::Material>& m) {
    if (!Lift) return;
    auto* renderer = Lift->getComponent<engine::Renderer>();
    if (!renderer) return;
    // Work on a copy and write it back whole, so the renderer never sees a
    // half-changed list.
    auto list = renderer->materials;
    if (list.size() < 3) return;
    list[2] = m;
    renderer->materials = std::move(list);
}

void AnimControl::LiftUp() {
    setThirdSlot(OMaterial);
    if (Block) Block->setActive(false);
}

void AnimControl::ChangeNewMaterial() {
    setThirdSlot(NMaterial);
}

void AnimControl::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Lift, Block, OMaterial, NMaterial);
}

void AnimControl::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, AnimControl, LiftUp, ChangeNewMaterial);
}
