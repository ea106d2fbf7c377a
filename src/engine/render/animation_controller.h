#pragma once
// Animation controller: integer parameters drive a state machine; each state plays a procedural
// clip whose tracks move transforms, switch objects on and off and tint renderers, and whose
// events call handlers by name on the controller's object. Runs in frame step 7 (both backends).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace tf {

enum class TrackProperty { Position, EulerAngles, Scale, Active, Tint };
TF_ENUM_NAMES(TrackProperty, "Position", "EulerAngles", "Scale", "Active", "Tint");

struct AnimationKey {
  float time = 0;
  Vec4 value{0};  // xyz for vectors, x for Active (> 0.5 is on; held until the next key), rgba for Tint
};
TF_RECORD(AnimationKey, TF_RECORD_MEMBER(AnimationKey, time), TF_RECORD_MEMBER(AnimationKey, value));

// One animated property of the controller's object or of a descendant ("" is the object itself,
// else a child path "Turret/Barrel").
struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<AnimationKey> keys;  // sorted by time; values between keys are blended linearly
};
TF_RECORD(AnimationTrack, TF_RECORD_MEMBER(AnimationTrack, path), TF_RECORD_MEMBER(AnimationTrack, property),
          TF_RECORD_MEMBER(AnimationTrack, keys));

// Calls handler `handler` on the controller's object when the clip passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string handler;
};
TF_RECORD(AnimationEvent, TF_RECORD_MEMBER(AnimationEvent, time), TF_RECORD_MEMBER(AnimationEvent, handler));

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};
TF_RECORD(AnimationClip, TF_RECORD_MEMBER(AnimationClip, name), TF_RECORD_MEMBER(AnimationClip, length), TF_RECORD_MEMBER(AnimationClip, loop),
          TF_RECORD_MEMBER(AnimationClip, tracks), TF_RECORD_MEMBER(AnimationClip, events));
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

enum class ConditionOp { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };
TF_ENUM_NAMES(ConditionOp, "Equal", "NotEqual", "Greater", "Less", "GreaterOrEqual", "LessOrEqual");

struct AnimationCondition {
  std::string parameter;
  ConditionOp op = ConditionOp::Equal;
  int value = 0;
};
TF_RECORD(AnimationCondition, TF_RECORD_MEMBER(AnimationCondition, parameter), TF_RECORD_MEMBER(AnimationCondition, op),
          TF_RECORD_MEMBER(AnimationCondition, value));

struct AnimationTransition {
  std::string from;  // "" or "*": from any state (but never to the state it is in)
  std::string to;
  std::vector<AnimationCondition> conditions;  // all must hold
  // When set, waits until the clip has played this fraction of its length.
  float exit_time = -1;
};
TF_RECORD(AnimationTransition, TF_RECORD_MEMBER(AnimationTransition, from), TF_RECORD_MEMBER(AnimationTransition, to),
          TF_RECORD_MEMBER(AnimationTransition, conditions), TF_RECORD_MEMBER(AnimationTransition, exit_time));

struct AnimationState {
  std::string name;
  AnimationClipPtr clip;  // may be empty: a state that only waits
  float speed = 1;
};
TF_RECORD(AnimationState, TF_RECORD_MEMBER(AnimationState, name), TF_RECORD_MEMBER(AnimationState, clip), TF_RECORD_MEMBER(AnimationState, speed));

class AnimationController : public Component {
  TF_COMPONENT(AnimationController)
 public:
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;
  std::string default_state;  // empty: the first state

  void add_state(std::string name, AnimationClipPtr clip, float speed = 1);
  void add_transition(std::string from, std::string to, std::vector<AnimationCondition> conditions,
                      float exit_time = -1);

  // Parameters read as 0 until set.
  void SetInteger(const std::string& name, int value) { parameters_[name] = value; }
  int get_integer(const std::string& name) const;
  // Jumps to a state now; false (and an error line) for an unknown one.
  bool play(const std::string& state);
  void Play(std::string state) { play(state); }
  const std::string& current_state() const { return current_; }
  // Seconds into the current state's clip.
  float state_time() const { return state_time_; }

  // Advances dt seconds of game time: one transition at most, then the clip and its events.
  void advance(float dt);

  void on_activate() override;
  void on_deactivate() override;
  ~AnimationController() override;

 private:
  const AnimationState* find_state(const std::string& name) const;
  bool conditions_hold(const AnimationTransition& t) const;
  void enter(const AnimationState& s);
  void apply_clip(const AnimationClip& clip, float t);
  void fire_events(const AnimationClip& clip, float from, float to);
  void call_event(const std::string& handler);

  std::map<std::string, int> parameters_;
  std::string current_;
  float state_time_ = 0;
  bool entered_ = false;
  bool fire_pending_zero_ = false;
  bool registered_ = false;
};

}  // namespace tf
