/*
 * Appends a caption to a label one UTF-8 code point at a time, from a routine that sleeps between
 * letters. The first frame copies the stored caption into the working message and starts the
 * routine; the ShowText handler starts another over the same message. Text is only appended, so
 * what the label already holds stays in front.
 */
#include "game/presentation/autotype.h"

#include "engine/scene/world.h"
#include "engine/audio/sound_source.h"
#include "engine/ui/label.h"

namespace tf {

TF_COMPONENT_TYPE(Autotype) {
  t.field("p1", &Autotype::p1);
  t.field("letterPause", &Autotype::letterPause);
  t.field("sound", &Autotype::sound);
  t.field("obj", &Autotype::obj);
  t.field("message", &Autotype::message);
  t.handler("ShowText", &Autotype::ShowText);
}

size_t Autotype::code_point_length(const std::string& text, size_t at) {
  auto byte = static_cast<unsigned char>(text[at]);
  // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
  // continuation byte matches no pattern and counts as one.
  size_t want = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 1;
  if (at + want > text.size()) return 1;
  for (size_t i = 1; i < want; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return want;
}

void Autotype::on_first_frame() {
  message = obj;
  start_routine(type_message());
}

void Autotype::ShowText() { start_routine(type_message()); }

Routine Autotype::type_message() {
  // A copy: a later change of `message` does not cut a caption short mid-letter.
  const std::string text = message;
  for (size_t at = 0; at < text.size();) {
    size_t n = code_point_length(text, at);
    p1->text.append(text, at, n);
    at += n;
    if (sound) {
      if (auto* source = get_component<SoundSource>()) source->play_one_shot(sound);
    }
    co_await next_frame();
    co_await wait_seconds(letterPause);
  }
}

}  // namespace tf
