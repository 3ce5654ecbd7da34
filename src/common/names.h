#pragma once
// The names of the people behind the emulator and behind the front end, and the
// front end's own title. They live here and nowhere else.

#include <QLatin1StringView>

namespace vexa {

// The front end's own title (message boxes, configuration file headers).
inline constexpr QLatin1StringView kProgramTitle{"VeXa Front End"};

// The emulator's makers and their web address (the former one is in release 0.9's title).
inline constexpr QLatin1StringView kEmulatorMakers{"the Vexa Team"};
inline constexpr QLatin1StringView kEmulatorWebAddress{"http://www.vexa.example.org"};
inline constexpr QLatin1StringView kEmulatorFormerWebAddress{"http://vexa.example.net"};

// The front end's author, home page and credit year.
inline constexpr QLatin1StringView kFrontEndAuthor{"Tolvek"};
inline constexpr QLatin1StringView kFrontEndWebAddress{"http://tolvek.example.org"};
inline constexpr int kFrontEndCreditYear = 2005;

}  // namespace vexa
