/*
 * Keeps an on/off state and its mark in step, and lets a group switch the other toggles off when
 * one goes on. A change of state runs through Toggle::Set, which tells the group; NotifyToggleOn
 * then calls back into Set on the other registered toggles. Toggles join the group's list when
 * enabled and leave it when disabled or destroyed, so a group acts only on those registered.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"

namespace rj {

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_ = Handle<ToggleGroup>(group);
  // A toggle that is not yet active joins the list later, in OnEnable.
  if (group && isActiveAndEnabled()) {
    group->Register(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = Handle<Graphic>(g);
  ShowState();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  const bool was = isOn_;
  // Written before the group is told. When B goes on and the group switches A off, A's own check
  // finds B already on in the list and lets A go off.
  isOn_ = on;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      // The group must keep one toggle on: the last one stays on.
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  ShowState();
  // Compared with the state on entry, so a refused switch-off (true, false, true again) raises
  // nothing.
  if (notify && isOn_ != was) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic_.Get()) g->SetCanvasAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) g->Register(*this);
  ShowState();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void ToggleGroup::Register(Toggle& t) {
  const Handle<Toggle> h(&t);
  // Registering twice leaves one entry. The order of joining is kept and decides which toggle
  // EnsureValidState prefers.
  if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end()) toggles_.push_back(h);
}

void ToggleGroup::Unregister(Toggle& t) {
  const Handle<Toggle> h(&t);
  std::erase(toggles_, h);
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const Handle<Toggle>& h : toggles_) {
    if (const Toggle* t = h.Get(); t && t->isOn()) return true;
  }
  return false;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Copy: switching a toggle off raises its event, whose listeners may change the group.
  const std::vector<Handle<Toggle>> snapshot = toggles_;
  for (const Handle<Toggle>& h : snapshot) {
    Toggle* t = h.Get();
    if (!t || t == &toggle) continue;
    if (notify) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool old = allowSwitchOff_;
  // Lifted during the loop, since Set would otherwise turn the last toggle back on; the old
  // setting returns afterwards.
  allowSwitchOff_ = true;
  const std::vector<Handle<Toggle>> snapshot = toggles_;
  for (const Handle<Toggle>& h : snapshot) {
    if (Toggle* t = h.Get()) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff_ = old;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Handle<Toggle>& h : toggles_) {
    if (Toggle* t = h.Get(); t && t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
    if (Toggle* first = toggles_.front().Get()) {
      first->SetIsOn(true);
      NotifyToggleOn(*first);
    }
  }
  const std::vector<Toggle*> on = ActiveToggles();
  // With several on, the earliest registered stays on and the others go off with their events.
  if (on.size() > 1) NotifyToggleOn(*on.front());
}

}  // namespace rj
