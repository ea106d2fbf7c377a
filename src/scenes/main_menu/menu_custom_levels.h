#pragma once
// The Custom tab of the battlefield choice: the player's own levels (name, theme, enemies), each
// to play, edit or delete (after a confirmation), and CREATE beside PLAY, which opens the editor.
#include <string>

#include "engine/scene/component.h"

namespace tf {

struct MenuParts;
class Label;

// Builds the Custom tab's panel and its two ways in (CREATE on the main panel, CUSTOM LEVELS on the
// battlefield choice).
void build_custom_levels_panel(MenuParts& m);

// The Custom tab: lists the levels each time it opens and answers its buttons.
class CustomLevelsPanel : public Component {
  TF_COMPONENT(CustomLevelsPanel)
 public:
  Ref<SceneObject> panel, list, confirm, mode_panel;
  Ref<Label> confirm_text;
  std::string pending_delete;

  void Open();
  void Close();
  void Create();
  void Play(std::string stem);
  void Edit(std::string stem);
  void AskDelete(std::string stem);
  void Delete();
  void KeepIt();

 private:
  void fill_list();
};

}  // namespace tf
