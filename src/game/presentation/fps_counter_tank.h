#pragma once
// FPSCounterTank: shows the frame rate, measured over half a second of real time, in a label.
#include "engine/scene/component.h"

namespace tf {

class Label;

class FPSCounterTank : public Component {
  TF_COMPONENT(FPSCounterTank)
 public:
  // Where the rate is shown.
  Ref<Label> m_Text;

  static constexpr float fpsMeasurePeriod = 0.5f;
  static constexpr const char* display = "{0} FPS";

  int current_fps() const { return m_CurrentFps; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  int m_FpsAccumulator = 0;
  double m_FpsNextPeriod = 0;
  int m_CurrentFps = 0;
};

}  // namespace tf
