// The stretch joystick: dragging its knob down pulls the car back into the sling and sets the launch
// power `svalue`; dragging sideways shifts the car; letting go launches it (or, without a stretch,
// puts it back on the sling). Pointer positions and offsets are in the UI's reference units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

class C_CarController;
class C_Camera;

class Joystick : public sling::ScriptBehaviour,
                 public sling::IPointerDownHandler,
                 public sling::IDragHandler,
                 public sling::IPointerUpHandler {
    SLING_TYPE(Joystick, sling::ScriptBehaviour)
public:
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    sling::Vector3 m_StartPos;
    bool m_UseX = false;
    bool m_UseY = false;
    std::shared_ptr<sling::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<sling::VirtualAxis> m_VerticalVirtualAxis;
    sling::Ref<C_CarController> cu;
    static inline sling::StaticRef<Joystick> instance;
    std::shared_ptr<sling::AudioClip> stretchSound;
    sling::Ref<sling::Text> stretchedText;
    sling::Ref<sling::GameObject> hand;
    sling::Ref<sling::GameObject> pausebtn;
    static inline sling::StaticValue<float> svalue{0.0f};
    static inline sling::StaticValue<float> anglevalue{0.0f};
    std::shared_ptr<sling::AudioClip> nitrosound;
    sling::Ref<C_Camera> cam;
    sling::Ref<sling::GameObject> PlaneImage;
    bool b = false;
    std::vector<sling::Ref<sling::GameObject>> Hide;
    sling::Ref<sling::AudioSource> me;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnPointerDown(sling::PointerEventData& data) override;
    void OnDrag(sling::PointerEventData& data) override;
    void OnPointerUp(sling::PointerEventData& data) override;
    /// Bound in the scene to the end of a pull.
    void JoyStickReleased();

    static void Reflect(sling::TypeBuilder<Joystick>& t);

private:
    void UpdateVirtualAxes(sling::Vector3 value);
    void CreateVirtualAxes();
    void MoveKnob(sling::Vector3 position);
};

SLING_ENUM_NAMES(Joystick::AxisOption, {"Both", Joystick::AxisOption::Both},
                 {"OnlyHorizontal", Joystick::AxisOption::OnlyHorizontal},
                 {"OnlyVertical", Joystick::AxisOption::OnlyVertical})
