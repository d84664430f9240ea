#pragma once
// --tuning for rampjet-sim: the configuration fetches are answered from an
// answers file (rampjet-config-server's format) instead of the network, so the
// answers go through the game's own answer handler exactly as fetched ones.

#include <string>
#include <utility>
#include <vector>

/// Reads the answers file and routes every later configuration fetch to it:
/// a path the file answers gets that answer (HTTP 200), any other a 404, as
/// the server would give. False, with `*error`, when the file cannot be used.
bool AnswerFetchesFromFile(const std::string& file, std::string* error);

/// Every tuning value in effect (name, text), in registration order.
std::vector<std::pair<std::string, std::string>> TuningInEffect();
