#pragma once
// PersistentData: the store-rating component's saved record, and its file
// form: one object graph in the MS-NRBF binary format (a serialization
// header, a library record, one class record "PersistentData" whose six
// members are primitives, five Boolean and one Int32 in the order below, their
// values, and the end record).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PersistentData {
  bool isFirstSession = false;
  bool likePopup = false;
  bool declinedRateGame = false;
  bool rateGame = false;
  bool enabledSystem = false;
  std::int32_t levelCounter = 0;

  /// Name of the class record.
  static constexpr std::string_view kClassName = "PersistentData";
  /// Name written into the library record.
  static constexpr std::string_view kLibraryName = "rampjet, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

  /// The whole file for this record.
  std::string Serialize() const;
};

/// What could be read from a file's bytes: each member whose value was found
/// whole, and, when the file is not exactly a well-formed record, what is
/// wrong with it (empty for a sound file).
struct PersistentDataReadResult {
  std::optional<bool> isFirstSession;
  std::optional<bool> likePopup;
  std::optional<bool> declinedRateGame;
  std::optional<bool> rateGame;
  std::optional<bool> enabledSystem;
  std::optional<std::int32_t> levelCounter;
  std::string error;

  bool ok() const { return error.empty(); }
  /// Copies every member that was read into `data`, leaving the others.
  void ApplyTo(PersistentData& data) const;
};

/// Reads a file's bytes. Never throws; bounded in time and memory by the size
/// of `bytes`. Members are matched by name and type, so a record written with
/// its members in another order still reads; values are taken up to the first
/// damage.
PersistentDataReadResult ReadPersistentData(std::string_view bytes);
