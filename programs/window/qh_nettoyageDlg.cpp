#include "qh_nettoyageDlg.h"

#include "qh_nettoyageDlg_layout.h"
#include "removal_win.h"

TNettoyageDlg* NettoyageDlg = nullptr;

TNettoyageDlg::TNettoyageDlg()
    : TRunDialog(layouts::kNettoyageDlg,
                 CleaningPlan({.deleteFile = [](const std::wstring&,
                                                TOpenedFile& file) { return DeleteInfectedFile(file); },
                               .removeAutorun = RemoveAutorunEntry})) {}
