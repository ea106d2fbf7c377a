#pragma once
// Autotype: types a caption into a label letter by letter, with a click per letter.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace tf {

class Label;

class Autotype : public Component {
  TF_COMPONENT(Autotype)
 public:
  // The label typed into.
  Ref<Label> p1;
  // Seconds between letters.
  float letterPause = 0.1f;
  // Played once per letter on this object's sound source; empty: typed silently.
  AudioClipPtr sound;
  // The text to type.
  std::string obj;

  // Types the caption again, alongside any typing still running.
  void ShowText();
  void on_first_frame() override;

  // The byte length of the UTF-8 code point that starts at `at` (1 for a stray byte, so bad
  // text still types, a byte at a time, and never reads past the end).
  static size_t code_point_length(const std::string& text, size_t at);

 private:
  Routine type_message();
  std::string message;
};

}  // namespace tf
