#include "qh_nettoyageDlg.h"

#include "qh_nettoyageDlg_layout.h"
#include "removal_win.h"
#include "startup_policy.h"

TNettoyageDlg* NettoyageDlg = nullptr;

TNettoyageDlg::TNettoyageDlg()
    : TRunDialog(layouts::kNettoyageDlg,
                 CleaningPlan({.deleteFile = [](const std::wstring&,
                                                TOpenedFile& file) { return DeleteInfectedFile(file); },
                               .removeAutorun =
                                   [](const std::wstring& folder, const std::wstring& fileName) {
                                       return RemoveStartupValues(kWindowStartupPolicy, folder, fileName) > 0;
                                   }})) {}
