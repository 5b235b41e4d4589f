// The wizard's one window: a borderless, skinned form with four pages
// (Step 1 "Import", Step 2 "Edit", Step 3 "Update" and "Misc") behind four
// tab captions, a status line and the Back, Next and Quit buttons.
//
// The form's behaviour is split by concern over several files:
//   tarvose2_un1.cc   creation, closing, destruction, the fade timers
//   form_layout.cc    the controls, their places, captions and colours
//   navigation.cc     pages, tabs, Back and Next, keys, dragging
//   map_editing.cc    Step 1 (processing a map) and Step 2 (materials)
//   map_update.cc     Step 3 (writing the map, starting the tools)
//   form_settings.cc  the settings file and the run log
//   misc_page.cc      the Misc page
#ifndef TARVOSE_WIZARD_TARVOSE2_UN1_H_
#define TARVOSE_WIZARD_TARVOSE2_UN1_H_

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "common/quake3.h"
#include "surface/surface_parms.h"
#include "wizard/controls.h"
#include "wizard/launch_command.h"
#include "wizard/wizard_context.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

class IoError;
class TexListRows;

// Pages of the notebook Note1.
enum WizardPage : int {
  kPageStep1 = 0,
  kPageStep2 = 1,
  kPageStep3 = 2,
  kPageOptions = 3,
};

// What changed about a row of the texture list.
enum class RowChange { kState, kText };

class TForm1 : public QWidget {
 public:
  explicit TForm1(const WizardContext& context, QWidget* parent = nullptr);
  ~TForm1() override;

  // Set when start-up found no definitions file: the program is to end as
  // soon as its event loop runs.
  bool TerminateRequested() const { return terminate_requested_; }

  // --- Controls on the window ---
  QLabel* MainBackImg;
  SkinLabel* ToStep1;
  SkinLabel* ToStep2;
  SkinLabel* ToStep3;
  SkinLabel* ToOptions;
  SpeedButton* btnMini;
  SpeedButton* btnClose;
  QLabel* img_on;
  QLabel* img_off;
  SkinLabel* StatusBar;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnQuit;
  QStackedWidget* Note1;
  QMenu* MatMenu;
  QTimer* Fade_Timer1;
  QTimer* Fade_Timer2;

  // --- Page 0, Step 1 ---
  QLabel* Back0;
  SkinLabel* Label1;
  SkinLabel* EndStep1;
  SpeedButton* btnLocateBSP;
  SpeedButton* btnProcess;
  QLineEdit* txtMapName;

  // --- Page 1, Step 2 ---
  QLabel* Back1;
  SkinLabel* DisplayTexName;
  SpeedButton* btnLoadFromLib;
  SpeedButton* btnUpdateLib;
  QTreeWidget* TexList;
  QComboBox* MatCombo;

  // --- Page 2, Step 3 ---
  QLabel* Back2;
  SkinLabel* Label6;
  SpeedButton* btnToggleRunBspc;
  SpeedButton* btnToggleRunQ3;
  QComboBox* cmbModList;
  SkinLabel* EndStep3;

  // --- Page 3, Misc ---
  QLabel* Back3;
  SkinLabel* GotoTarvo;
  SkinLabel* Label3;
  SkinLabel* Label4;
  SkinLabel* Label5;
  QFrame* Bevel1;
  SkinLabel* Label8;
  SpeedButton* btnToggleFading;
  SkinLabel* Label7;
  SpeedButton* btnTglSaveNone;
  SpeedButton* btnTglLoadNone;
  SkinLabel* Label2;
  QLineEdit* txtQuake3Exe;
  SpeedButton* btnLocateQ3;
  SkinLabel* Label9;
  QLineEdit* txtBspcExe;
  SpeedButton* btnLocateBspc;

  // --- The wizard's state ---
  std::array<SkinLabel*, 4> TabLabels{};
  tarvo::ModList ModList;
  std::vector<std::string> RunLog;
  bool DebugMode = false;
  bool ListChanged = false;
  bool GameStarted = false;
  bool AasBuilt = false;
  bool UpdateAAS = false;
  bool SaveUndefinedToLib = false;
  bool LoadUndefinedFromLib = false;
  std::int8_t TextureSortDir = +1;
  std::int8_t MaterialSortDir = -1;
  bool Dragging = false;
  int DragStartX = 0;
  int DragStartY = 0;
  // The definitions of surfaceflags.ini and the result of the last header
  // load, for this run.
  SurfaceParms Parms;
  BspState Bsp;

  // The sort column, kept as the list's Tag: 0 texture, 1 material.
  int TexListTag() const;
  void SetTexListTag(int column);

  // --- Start, close, end ---
  void FormCreate(QObject* sender);
  void FormCloseQuery(QObject* sender, bool& CanClose);
  void FormDestroy(QObject* sender);
  void Fade_Timer1Timer();
  void Fade_Timer2Timer();

  // --- Navigation ---
  void ShowPage(int page);
  void HighlightTab(int page, bool activate, bool skip_if_current);
  int FindModForMap(const std::string& folder_name) const;
  void ToStep1Click(QObject* sender);
  void ToStep2Click(QObject* sender);
  void ToStep3Click(QObject* sender);
  void ToOptionsClick(QObject* sender);
  void btnNextClick(QObject* sender);
  void btnBackClick(QObject* sender);
  void FormKeyUp(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  void FormMouseDown(QObject* sender, Qt::MouseButton button, int x, int y);
  void FormMouseMove(QObject* sender, int x, int y);
  void FormMouseUp(QObject* sender, Qt::MouseButton button);
  void btnMiniClick(QObject* sender);
  void btnQuitClick(QObject* sender);

  // --- Steps 1 and 2 ---
  void btnLocateBSPClick(QObject* sender);
  void btnProcessClick(QObject* sender);
  void TexListColumnClick(QObject* sender, int column);
  void TexListChange(QObject* sender, QTreeWidgetItem* item, RowChange change);
  void MatComboChange(QObject* sender);
  void MatMenuPopup(QObject* sender);
  void MatMenuItemClick(QObject* sender);
  void btnLoadFromLibClick(QObject* sender);
  void btnUpdateLibClick(QObject* sender);
  // True while the material menu shows itself on a right click.
  bool MatMenuAutoPopup() const { return mat_menu_auto_popup_; }

  // --- Step 3 ---
  void LaunchNext(bool advance);
  void btnToggleRunBspcClick(QObject* sender);
  void btnToggleRunQ3Click(QObject* sender);
  void cmbModListClick(QObject* sender);

  // --- Misc page ---
  void btnLocateQ3Click(QObject* sender);
  void btnLocateBspcClick(QObject* sender);
  void btnToggleFadingClick(QObject* sender);
  void btnTglSaveNoneClick(QObject* sender);
  void btnTglLoadNoneClick(QObject* sender);
  void GotoTarvoClick(QObject* sender);
  void Label5Click(QObject* sender);

  // --- Settings and run log ---
  void LoadSettings();
  void SaveSettings();
  void Log(const std::string& line);

  // Key preview: every key event of the window's controls comes here
  // before the control sees it. True when the key was used.
  bool PreviewKey(QObject* watched, QEvent* event);

  // Paths of the files beside the executable.
  std::string SettingsPath() const;
  std::string LogPath() const;
  std::string DefinitionsPath() const;
  std::string LibraryPath() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // form_layout.cc
  void CreateControls();
  void CreateStep1Page(QWidget* page);
  void CreateStep2Page(QWidget* page);
  void CreateStep3Page(QWidget* page);
  void CreateOptionsPage(QWidget* page);
  void ShareMouseHandlers(QWidget* control);
  void FillMaterialControls();


  // map_editing.cc
  // The texture list's only selected row, or null unless exactly one is.
  QTreeWidgetItem* SelectedRow() const;
  void SetSelectedRowMaterial(const QString& material);
  void ShowMatMenu(const QPoint& at);

  // map_update.cc
  void WriteMap();
  bool GameUsable() const;
  // Starts the program of `command` and logs the result; an unsafe
  // command is refused instead.
  void Launch(const LaunchCommand& command, bool safe);

  // misc_page.cc
  void SetToggleGlyph(SpeedButton* button, bool on);
  void RefillModList(const std::string& game_exe);

  // Runs an action of the user; an input/output error ends it with an
  // error box that says what failed.
  void RunAction(const std::function<void()>& action);
  void ShowIoError(const IoError& error);
  void SetStatus(const QString& text);
  int CurrentPage() const;
  std::string TextOf(const QLineEdit* edit) const;
  void SetTextOf(QLineEdit* edit, const std::string& path);
  // Shows the file dialog, opening it in the folder of `current_path` when
  // that folder exists (otherwise where it was last).
  std::optional<std::string> ChooseFile(OpenFileRequest request,
                                        const std::string& current_path);

  Env& env_;
  std::string executable_path_;
  std::vector<std::string> arguments_;
  Dialogs& dialogs_;
  ProgramLauncher& launcher_;
  std::string current_folder_;
  // The folder the file dialog opens in; kept from one showing to the next.
  std::string dialog_folder_;
  bool mat_menu_auto_popup_ = false;
  bool terminate_requested_ = false;
  bool destroyed_ = false;
  std::unique_ptr<TexListRows> rows_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TARVOSE2_UN1_H_
