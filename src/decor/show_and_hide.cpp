/*
 * Switches a container on and queues the delayed call that switches it off again.
 */
#include "decor/show_and_hide.h"

void ShowAndHide::Show() {
  if (rj::GameObject* container = feverContainer.Get()) container->SetActive(true);
  Invoke("Hide", timeout, [this] { Hide(); });
}

void ShowAndHide::Hide() {
  if (rj::GameObject* container = feverContainer.Get()) container->SetActive(false);
}
