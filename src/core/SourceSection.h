#pragma once
// The [SOURCE] section of a working file: where its values came from
// (firmware, date, port, whether the read that made it completed and how
// many records it stored), and the file's encoding where its bytes alone
// would mislead. Below the profile-file access, which writes the encoding
// mark itself.

namespace ConfigLayout {

inline constexpr char SourceSection[] = "SOURCE";
inline constexpr char SourceFirmwareKey[] = "Firmware";
inline constexpr char SourceDateKey[] = "Date";
inline constexpr char SourcePortKey[] = "Port";
inline constexpr char SourceCompleteKey[] = "Complete";
inline constexpr char SourceRecordsKey[] = "Records";
inline constexpr char SourceEncodingKey[] = "Encoding";
inline constexpr char Windows1252Name[] = "windows-1252";

// The values of SourceCompleteKey.
inline constexpr char SourceComplete[] = "yes";
inline constexpr char SourceIncomplete[] = "no";

} // namespace ConfigLayout
