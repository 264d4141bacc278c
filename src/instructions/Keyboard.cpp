// Reading the keyboard while a program runs. INPUT and INPUTCODE take from
// the key queue and do not wait: an empty queue gives an empty text or 0, so
// programs poll. KEYHELD asks whether a key is down at this tick and leaves
// the queue as it is. INPUTLINE waits for a whole line.

#include <array>
#include <optional>

#include "instructions/Instructions.h"
#include "platform/Platform.h"

namespace tundrix {

namespace {

struct TKeyName {
  const char16_t* name;
  int virtualKey;
};

constexpr std::array<TKeyName, 8> namedKeys = {{
    {u"LEFT", vk::left},
    {u"RIGHT", vk::right},
    {u"UP", vk::up},
    {u"DOWN", vk::down},
    {u"SPACE", vk::space},
    {u"ENTER", vk::enter},
    {u"SHIFT", vk::shift},
    {u"CTRL", vk::control},
}};

// The key a name stands for, in either case: a key of namedKeys, a letter
// or a digit. A letter names the key, not what it types, so "a" is "A".
std::optional<int> keyOfName(const TText& written) {
  const TText name = upperCase(written);
  if (name.size() == 1) {
    const char16_t c = name[0];
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return static_cast<int>(c);
  }
  for (const TKeyName& key : namedKeys) {
    if (name == key.name) return key.virtualKey;
  }
  return std::nullopt;
}

}  // namespace

int32_t TInstructionINPUT::step(int32_t now) {
  const uint8_t ch = f->keyPress();
  TText character;
  if (ch != 0) character.assign(1, static_cast<char16_t>(ch));
  vars().putScalar(data->fixed.RESULT, TValue(std::move(character)));
  return now;
}

int32_t TInstructionINPUTCODE::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, f->keyPress());
  return now;
}

int32_t TInstructionKEYHELD::step(int32_t now) {
  const TVariable* key = get(data->fixed.KEY);
  if (key == nullptr) return now;
  const std::optional<int> virtualKey = keyOfName(key->toStr());
  if (!virtualKey) {
    failOnLine(u"Unknown key name.");
    return now;
  }
  vars().putBoolean(data->fixed.RESULT, f->platform().keyHeld(*virtualKey));
  return now;
}

// LIMIT may be left out: the longest line. A hidden screen is shown, as
// SCREENSHOW shows it: the user must see the line typed, and a step that
// waits while the screen is hidden would take the whole slice.
bool TInstructionINPUTLINE::begin() {
  size_t limit = TLineReader::longestLine;
  if (const TVariable* given = vars().at(data->fixed.LIMIT)) {
    const int32_t asked = low32(given->toInt());
    if (!inRange(u"LIMIT for INPUTLINE", asked, 1, TLineReader::longestLine)) return false;
    limit = static_cast<size_t>(asked);
  }
  if (f->offscreen) {
    f->saveLastScreen();
    f->offscreen = false;
  }
  reader_.begin(*f, limit);
  return true;
}

int32_t TInstructionINPUTLINE::step(int32_t now) {
  if (!reader_.reading() && !begin()) return now;
  if (!reader_.take(*f)) return now - 1;
  vars().putScalar(data->fixed.RESULT, TValue(reader_.takeLine()));
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionINPUT)
TUNDRIX_STEP_FUNCTION(TInstructionINPUTLINE)
TUNDRIX_STEP_FUNCTION(TInstructionINPUTCODE)
TUNDRIX_STEP_FUNCTION(TInstructionKEYHELD)

}  // namespace tundrix
