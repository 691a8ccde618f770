// Layout of the detection dialog TDetectionDlg: the run dialogs' shared layout with
// the detection's texts.
#pragma once

#include "run_dialog_layout.h"

namespace layouts {

inline constexpr auto kDetectionDlgControls = RunDialogControls({
    .progressPanel = L"Détection",
    .prompt = L"Cliquez sur le bouton Détecter pour lancer la recherche virale",
    .runButton = L"&Détecter",
    .runHint = L"Lancer la détection de Blackmal",
});

inline constexpr ui::FormLayout kDetectionDlg =
    RunDialogLayout(L"DetectionDlg", L"Détection du Virus Blackmal", kDetectionDlgControls);

}  // namespace layouts
