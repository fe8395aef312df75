// Texts shared by the start banner and the exit screen.
#pragma once

namespace kvl {

inline constexpr const char* kTitleLine = "KVL World Editor Beta v 0.2.3";
inline constexpr const char* kAuthorCreditLine = "Written by the kvledit developers";
inline constexpr const char* kHelpCreditLine = "Help texts by the kvledit developers";
inline constexpr const char* kThanksLine = "Thanks to all who documented the 350-line text mode";
inline constexpr const char* kContactLine = "Write to the kvledit developers:";
inline constexpr const char* kContactAddress = "kvledit@example.org";

}  // namespace kvl
