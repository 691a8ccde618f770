// Layout of the information sheet TInfoDlg: 96-dpi pixels, relative to the
// parent. Read by ui::Form::Create; the window tests hold the windows against it.
#pragma once

#include "layout.h"

namespace layouts {

// Red is the highest byte here, the reverse of a Win32 COLORREF, so the number has to be reordered
// before it can serve as one. The value equals kAdviceBlue in the advice dialog's layout, but the
// two are separate constants: changing one leaves the other dialog as it was. Both headers fill
// the namespace layouts, so one name defined in both would be a redefinition in any source that
// includes the two; a new constant here needs a name of its own.
inline constexpr ui::Rgb kPanelBlue = 0x106BAD;  // (16, 107, 173)

// The information text of Memo1: one line per literal, each ended by CR LF. The
// alias and subject lines are exact to the blank.
inline constexpr wchar_t kInfoText[] =
    L"* ALIAS:\r\n"
    L"Le virus Blackmal.E est également connu sous les noms suivants :\r\n"
    L"   W32.Blackmal.E@mm (Symantec)\r\n"
    L"   W32/MyWife.d@MM (McAfee)\r\n"
    L"   Win32.Blackmal.F (CA) \r\n"
    L"   W32/Kapser.A@mm (F-Prot)\r\n"
    L"   VB.bi (F-Secure)   \r\n"
    L"   W32/Tearec.A.worm (Panda Software)\r\n"
    L"   W32/Nyxem-D (Sophos)   \r\n"
    L"   WORM_GREW.A (Trend Micro) \r\n"
    L"\r\n"
    L"\r\n"
    L"* FONCTIONNEMENT :\r\n"
    L"\r\n"
    L"Blackmal.E est un ver qui se propage par courrier électronique et par les partages\r\n"
    L"réseau. Par courrier, il arrive avec un sujet et un corps de message pris au hasard,\r\n"
    L"accompagnés d'une pièce jointe de type variable, d'une taille de 95 à 140 Ko, qui se\r\n"
    L"fait passer pour une image ou pour un document sans danger.\r\n"
    L"Dès que la pièce jointe est ouverte, le ver désactive certains logiciels antivirus et\r\n"
    L"de sécurité, puis il s'envoie en masse aux adresses électroniques qu'il a relevées\r\n"
    L"sur le disque dur.\r\n"
    L"\r\n"
    L"Il se copie dans le dossier de Windows sous le nom Rundll16.exe et dans le dossier\r\n"
    L"Système sous les noms scanregw.exe, Winzip.exe, Update.exe, WINZIP_TMP.EXE,\r\n"
    L"SAMPLE.ZIP et New WinZip File.exe. Il modifie la base de registre pour être lancé à\r\n"
    L"chaque démarrage de Windows. Il désactive certains logiciels antivirus et de sécurité,\r\n"
    L"dont six qu'il désigne par leur nom. Il s'envoie aux adresses du carnet d'adresses\r\n"
    L"d'Outlook en se présentant sous une autre adresse d'expéditeur, et il se propage par les\r\n"
    L"partages réseau sous le nom WINZIP_TMP.EXE.\r\n"
    L"\r\n"
    L"Le 3 de chaque mois, il s'en prend aux fichiers de bureautique : tout fichier portant\r\n"
    L"l'une des extensions .doc, .xls, .mdb, .mde, .ppt, .pps, .zip, .rar, .pdf, .psd et .dmp\r\n"
    L"est supprimé et son contenu altéré, de sorte qu'il ne peut plus être restauré.\r\n"
    L"\r\n"
    L"Exemples de sujet de mail utilisé par Blackmal.E :\r\n"
    L"\r\n"
    L"Fwd: Photo \r\n"
    L"A Great Video \r\n"
    L"Fw: \r\n"
    L"Fw: DSC-00465.jpg \r\n"
    L"Fw: Funny :) \r\n"
    L"Fw: Picturs \r\n"
    L"Fw: Real show \r\n"
    L"Fw: SeX.mpg \r\n"
    L"Fw: Sexy \r\n"
    L"Fwd: Crazy illegal Sex! \r\n"
    L"Fwd: image.jpg \r\n"
    L"give me a kiss \r\n"
    L"My photos \r\n"
    L"Photos \r\n"
    L"Re: \r\n"
    L"Word file \r\n"
    L"\r\n"
    L"\r\n";

// Memo1 at (48, 180) in its group box stands at (56, 188) in the form. It ends at 48 + 521 = 569
// across and 180 + 257 = 437 down, inside the box's 593 by 465. Captions are plain and the values
// beside them bold: on the row at top 24, Label1 ends at 16 + 31 = 47 and Label2 starts at 56.
// Label numbers do not follow the places, as Label8 and Label9 stand between Label2 and Label3, so
// go by the coordinates. Designated initializers must keep the order in which the struct declares
// its members; one left out takes its default.
inline constexpr ui::ControlLayout kInfoDlgControls[] = {
    {.name = L"GroupBox1",
     .kind = ui::Kind::GroupBox,
     .left = 8,
     .top = 8,
     .width = 593,
     .height = 465,
     .caption = L"Informations sur le virus BLACKMAL",
     .color = kPanelBlue,
     .tabOrder = 0},
    {.name = L"Label1",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 16,
     .top = 24,
     .width = 31,
     .height = 13,
     .caption = L"Nom : ",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Label2",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 56,
     .top = 24,
     .width = 64,
     .height = 13,
     .caption = L"Blackmal.E",
     .color = kPanelBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label8",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 184,
     .top = 24,
     .width = 101,
     .height = 13,
     .caption = L"Date de découverte :",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Label9",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 296,
     .top = 24,
     .width = 107,
     .height = 13,
     .caption = L"17/01/2006 ver. E",
     .color = kPanelBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label3",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 424,
     .top = 24,
     .width = 30,
     .height = 13,
     .caption = L"Type :",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Label4",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 464,
     .top = 24,
     .width = 20,
     .height = 13,
     .caption = L"Ver",
     .color = kPanelBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label5",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 16,
     .top = 56,
     .width = 111,
     .height = 13,
     .caption = L"Systèmes contaminés  :",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Label6",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 54,
     .top = 75,
     .width = 393,
     .height = 13,
     .caption = L"Windows 95, 98, ME, NT,  2000,  XP, Windows 2000, Windows 2003",
     .color = kPanelBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label11",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 21,
     .top = 128,
     .width = 31,
     .height = 13,
     .caption = L"Taille :",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Label12",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 56,
     .top = 128,
     .width = 89,
     .height = 13,
     .caption = L"95 Ko à 140 Ko",
     .color = kPanelBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label13",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 24,
     .top = 160,
     .width = 117,
     .height = 13,
     .caption = L"Comportement du virus  :",
     .color = kPanelBlue,
     .autoSize = true},
    {.name = L"Memo1",
     .kind = ui::Kind::Memo,
     .parent = L"GroupBox1",
     .left = 48,
     .top = 180,
     .width = 521,
     .height = 257,
     .caption = kInfoText,
     .color = kPanelBlue,
     .tabOrder = 0},
    {.name = L"buttonQuitter",
     .kind = ui::Kind::Button,
     .left = 258,
     .top = 484,
     .width = 110,
     .height = 25,
     .caption = L"&Fermer",
     .tabOrder = 1,
     .hint = L"Fermer ce programme",
     .cursor = ui::Cursor::Hand,
     .event = L"buttonIgnorerClick"},
};

// The client size is worked out from the controls by hand. The group box ends at 8 + 593 = 601
// across and 8 + 465 = 473 down, and the button at 484 + 25 = 509, which leaves 9 pixels at the
// right and 14 at the bottom. Only 11 pixels lie between box and button, so a box made taller than
// that must push the button down and raise clientHeight. The control table and kInfoText stand at
// namespace scope, which makes their addresses constant expressions; a local array without static
// storage could not be pointed to from a constexpr layout.
inline constexpr ui::FormLayout kInfoDlg{.name = L"InfoDlg",
                                         .caption = L"Brindlecove - Scourwell - Infos sur le virus Blackmal",
                                         .clientWidth = 610,
                                         .clientHeight = 523,
                                         .frame = ui::Frame::Dialog,
                                         .controls = kInfoDlgControls};

}  // namespace layouts
