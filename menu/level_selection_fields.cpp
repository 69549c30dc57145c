// The alternate menu's fields and operations by name, for the scene, the
// controls, the scenario runner and the debug dump.
#include "engine/object/fields.h"
#include "menu/level_selection.h"

void levelSelection::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, main, mission, levelsel, SoundOn, SoundOff, loding, Tractor1, Tractor2,
                   Tractor3, Tractor4, Next, Back, VechilePannel, LockedButton, LockedButton2,
                   LockedButton3, Lnext1, Lnext2, Lback1, Lback2, one, two, three, HN, HB, b, aud,
                   clip, num, Tractor1_M, Tractor1_T);
}

void levelSelection::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, levelSelection, ActiveMissionFromMain, ActiveLevelFromMain,
                       BackToMissionFromLevel, BackMainFromMission, BackMainFromLevel, PlayAudio,
                       Sound, SetSound, setlevel, OpenUrl, Quit, PlayGame, BackVechile, AdShow,
                       next2, Back1, Back2, NextCar, BackCar, SetTractorTexture);
}
