#pragma once
// Fit-out of a vehicle model: its saved wheel set, flag and suspension, and
// the garage's way to preview and store them.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/material.h"

class ChangeWheels : public engine::Component {
    TRACTOR_COMPONENT(ChangeWheels)
  public:
    /// One corner of every wheel set each; entry k of all four is wheel set k.
    std::vector<engine::GameObject*> Fl_Wheels;
    std::vector<engine::GameObject*> Fr_Wheels;
    std::vector<engine::GameObject*> Rl_Wheels;
    std::vector<engine::GameObject*> Rr_Wheels;
    /// The fit-out most recently activated (process-wide).
    static engine::Ref<ChangeWheels> instance;
    /// The vehicle's name, the prefix of its saved keys ("PIckUp1", ...).
    std::string Vehicle;
    engine::GameObject* Flag = nullptr;
    /// The flag's material; its main texture is a strip of flag pictures.
    std::shared_ptr<engine::Material> Flag_Material;
    /// The suspension distances the garage's sliders can set; a saved distance
    /// outside them is brought inside before it reaches the vehicle.
    float SuspensionMin = 0.0f;
    float SuspensionMax = 0.4f;

    /// Shows the saved wheels and flag, and the saved suspension 0.5 s later.
    void OnEnable() override;

    /// Shows wheel set `num` and hides the others (nothing stored).
    void Change_Wheel(int num);
    /// Stores wheel set `num` as this vehicle's choice (nothing shown).
    void Set_Wheel_Pref(int num);
    /// Shows the stored wheel set.
    void Default_Wheels();
    /// Shows flag `num` (0 hides the flag; outside 0..5 nothing changes).
    void Change_Flag(int num);
    /// Stores flag `num` as this vehicle's choice.
    void Set_Flag_Pref(int num);
    /// Shows the stored flag.
    void Default_Flag();
    /// Stores the front suspension distance.
    void Set_FrontSusp_Pref(float distance);
    /// Stores the rear suspension distance.
    void Set_RearSusp_Pref(float distance);
    /// The stored front suspension distance (0 if never stored).
    float Get_FrontSusp_Pref();
    /// The stored rear suspension distance (0 if never stored).
    float Get_RearSusp_Pref();
    /// Applies both stored distances to the active player vehicle and moves
    /// the main menu's suspension sliders to them when the menu is there.
    void SetFront_RearSuspensionDistances();

    /// Horizontal texture offset of flags 1..5 in the strip.
    static float flagOffset(int num);

  private:
    /// The saved distance under key, inside the garage's range.
    float savedSuspension(const std::string& key) const;

  public:
    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;
};
