/*
 * Awake adds the template's copy to the variants before Start draws one, so it takes part; Start
 * then switches the others off.
 */
#include "lawn/random_grass.h"

#include "platform/engine/object_functions.h"
#include "platform/engine/random.h"

void RandomGrass::Awake() {
  if (grassTemplate) grassTypes.push_back(rj::Instantiate(grassTemplate, &transform()).handle());
}

void RandomGrass::Start() {
  if (grassTypes.empty()) return;
  const int chosen = rj::Random::Range(0, static_cast<int>(grassTypes.size()));
  for (size_t i = 0; i < grassTypes.size(); ++i)
    if (grassTypes[i]) grassTypes[i]->SetActive(static_cast<int>(i) == chosen);
}
