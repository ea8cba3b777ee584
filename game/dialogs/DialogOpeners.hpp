// Hooks the dialogs into the classic title bar: its buy buttons open the classic store on the chips
// or boosters page and its settings button the classic options, each added to the bar and shown.
// The program calls installDialogOpeners() once at start (before the first bar is tapped); calling
// it again changes nothing. Main thread only.
#pragma once

namespace velmora {

// Installs the store and options openers of TitleBar.
void installDialogOpeners();

}  // namespace velmora
