// The alternate menu's fields and operations by name, for the scene, the
// controls, the scenario runner and the debug dump.
#include "engine/object/fields.h"
#include "menu/level_selection.h"

void levelSelection::fields(engine::FieldVisitor& v) {
    v("main", main);
    v("mission", mission);
    v("levelsel", levelsel);
    v("SoundOn", SoundOn);
    v("SoundOff", SoundOff);
    v("loding", loding);
    v("Tractor1", Tractor1);
    v("Tractor2", Tractor2);
    v("Tractor3", Tractor3);
    v("Tractor4", Tractor4);
    v("Next", Next);
    v("Back", Back);
    v("VechilePannel", VechilePannel);
    v("LockedButton", LockedButton);
    v("LockedButton2", LockedButton2);
    v("LockedButton3", LockedButton3);
    v("Lnext1", Lnext1);
    v("Lnext2", Lnext2);
    v("Lback1", Lback1);
    v("Lback2", Lback2);
    v("one", one);
    v("two", two);
    v("three", three);
    v("HN", HN);
    v("HB", HB);
    v("b", b);
    v("aud", aud);
    v("clip", clip);
    v("num", num);
    v("Tractor1_M", Tractor1_M);
    v("Tractor1_T", Tractor1_T);
}

void levelSelection::operations(engine::OperationVisitor& v) {
    v("ActiveMissionFromMain", this, &levelSelection::ActiveMissionFromMain);
    v("ActiveLevelFromMain", this, &levelSelection::ActiveLevelFromMain);
    v("BackToMissionFromLevel", this, &levelSelection::BackToMissionFromLevel);
    v("BackMainFromMission", this, &levelSelection::BackMainFromMission);
    v("BackMainFromLevel", this, &levelSelection::BackMainFromLevel);
    v("PlayAudio", this, &levelSelection::PlayAudio);
    v("Sound", this, &levelSelection::Sound);
    v("SetSound", this, &levelSelection::SetSound);
    v("setlevel", this, &levelSelection::setlevel);
    v("OpenUrl", this, &levelSelection::OpenUrl);
    v("Quit", this, &levelSelection::Quit);
    v("PlayGame", this, &levelSelection::PlayGame);
    v("BackVechile", this, &levelSelection::BackVechile);
    v("AdShow", this, &levelSelection::AdShow);
    v("next2", this, &levelSelection::next2);
    v("Back1", this, &levelSelection::Back1);
    v("Back2", this, &levelSelection::Back2);
    v("NextCar", this, &levelSelection::NextCar);
    v("BackCar", this, &levelSelection::BackCar);
    v("SetTractorTexture", this, &levelSelection::SetTractorTexture);
}
