#include "game/presentation/fps_counter_tank.h"

#include "engine/scene/world.h"
#include <string>

#include "engine/time/time.h"
#include "engine/ui/label.h"

namespace tf {

TF_COMPONENT_TYPE(FPSCounterTank) {
  t.field("m_Text", &FPSCounterTank::m_Text);
  t.field("m_FpsAccumulator", &FPSCounterTank::m_FpsAccumulator);
  t.field("m_FpsNextPeriod", &FPSCounterTank::m_FpsNextPeriod);
  t.field("m_CurrentFps", &FPSCounterTank::m_CurrentFps);
}

void FPSCounterTank::on_first_frame() {
  m_FpsNextPeriod = time().real_time + fpsMeasurePeriod;
  // This frame opens the first period; the frames counted are the ones after it.
  m_FpsAccumulator = -1;
}

void FPSCounterTank::on_frame() {
  ++m_FpsAccumulator;
  double now = time().real_time;
  // A small allowance: at a steady rate a period ends exactly on a frame.
  if (now + 1e-6 < m_FpsNextPeriod) return;
  m_CurrentFps = static_cast<int>(m_FpsAccumulator / fpsMeasurePeriod);
  m_FpsAccumulator = 0;
  m_FpsNextPeriod += fpsMeasurePeriod;
  // After a stall (a load, a breakpoint, a window drag) the period would lag behind real time
  // and every later frame would close a "period" of one frame: start a fresh one instead.
  if (m_FpsNextPeriod <= now) m_FpsNextPeriod = now + fpsMeasurePeriod;
  std::string text = display;
  text.replace(text.find("{0}"), 3, std::to_string(m_CurrentFps));
  m_Text->text = text;
}

}  // namespace tf
