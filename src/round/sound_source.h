#pragma once
// SoundSource: plays and stops one clip. The runtime has no audio yet, so this
// only keeps the playing state (which the desktop app or a test may observe).

#include <string>

#include "platform/engine/component.h"

class SoundSource : public rj::Component {
 public:
  /// Name of the clip to play (empty for none).
  std::string clip;

  bool isPlaying() const { return playing_; }
  /// Starts the clip from the beginning (nothing without a clip).
  void Play() { playing_ = !clip.empty(); }
  void Stop() { playing_ = false; }

 private:
  bool playing_ = false;
};
