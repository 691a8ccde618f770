// Layout of the cleaning dialog TNettoyageDlg: the run dialogs' shared layout with
// the cleaning's texts.
#pragma once

#include "run_dialog_layout.h"

namespace layouts {

inline constexpr auto kNettoyageDlgControls = RunDialogControls({
    .progressPanel = L"Détection et supression",
    .prompt = L"Cliquez sur le bouton Nettoyer pour supprimer le virus Blackmal",
    .runButton = L"&Nettoyer",
    .runHint = L"Supprimer le virus Blackmal",
});

inline constexpr ui::FormLayout kNettoyageDlg =
    RunDialogLayout(L"NettoyageDlg", L"Nettoyage du Virus Blackmal", kNettoyageDlgControls);

}  // namespace layouts
