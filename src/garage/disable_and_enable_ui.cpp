#include "garage/disable_and_enable_ui.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"

void DisableAndEnableUI::SetEnabled(bool value) {
  if (!text) text = rj::MakeHandle(GetComponent<rj::Text>());
  if (!image) image = rj::MakeHandle(GetComponent<rj::Image>());
  // A part set with the scene has its colour remembered here too; otherwise
  // enabling it would paint it with an unset colour.
  if (!textColorTaken_) {
    if (rj::Text* t = text.Get()) {
      initialTextColor = t->color();
      textColorTaken_ = true;
    }
  }
  if (!imageColorTaken_) {
    if (rj::Image* i = image.Get()) {
      initialImageColor = i->color();
      imageColorTaken_ = true;
    }
  }
  if (value) {
    EnableUI();
  } else {
    DisableUI();
  }
}

void DisableAndEnableUI::EnableUI() {
  if (rj::Text* t = text.Get()) t->SetColor(initialTextColor);
  if (rj::Image* i = image.Get()) i->SetColor(initialImageColor);
}

void DisableAndEnableUI::DisableUI() {
  if (rj::Text* t = text.Get()) t->SetColor(disabledColor);
  if (rj::Image* i = image.Get()) i->SetColor(disabledColor);
}
