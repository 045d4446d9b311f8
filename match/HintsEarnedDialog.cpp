#include "match/HintsEarnedDialog.h"

HintsEarnedDialog* HintsEarnedDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new HintsEarnedDialog();
    return builtOrNull(dialog, dialog->initWithOverlay(overlay));
}
