/*
 * Schedules its object's destruction once, at start, deathtimer seconds ahead.
 */
#include "decor/autodestroy.h"

#include "platform/engine/object_functions.h"

void autodestroy::Start() { rj::Destroy(gameObject(), deathtimer); }
