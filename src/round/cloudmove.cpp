/*
 * Drifts the cloud with MoveTowards, which stops exactly at End, so the cloud would come to rest
 * there without the jump back that a collider tagged "end" causes; a missing End or StartPos skips
 * its own step.
 */
#include "round/cloudmove.h"

#include "platform/physics/collider.h"

void cloudmove::Update() {
  const rj::GameObject* end = End.Get();
  if (end == nullptr) return;
  transform().SetPosition(rj::Vector3::MoveTowards(transform().position(), end->transform().position(), movespeed));
}

void cloudmove::OnTriggerEnter(rj::Collider& other) {
  if (!other.CompareTag("end")) return;
  if (const rj::GameObject* start = StartPos.Get()) transform().SetPosition(start->transform().position());
}
