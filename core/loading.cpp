#include "core/loading.h"

using engine::Engine;
using engine::Sequence;
using engine::Time;

void Loading::Start() {
    Time::setTimeScale(1);
    start("Loadding1", &Loading::Loadding1);
}

Sequence Loading::Loadding1() {
    co_await engine::wait(2);
    Engine::current().loadScene(1);
}

void DontDes::Awake() {
    Engine::current().keepAcrossLoads(&gameObject());
}
