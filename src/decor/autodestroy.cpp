#include "decor/autodestroy.h"

void autodestroy::Start() { rj::Destroy(gameObject(), deathtimer); }
