#pragma once

// The base of every till dialog: borderless, themed, with a title line, a body for large
// tiles, keyboard shortcuts that the dialog sees before its controls, and a window layout
// kept in the layout store under the dialog's title (or form name).

#include <QDialog>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QKeyEvent;

namespace vesk {

class ILayoutStore;
class TThemeManager;
class TTouchTile;

/// How a dialog's closing row differs from the plain "OK" / "Opusti" pair.
struct TConfirmRow {
    QString ConfirmCaption{}; ///< "OK" when empty
    QString ConfirmName = QStringLiteral("btnOK");
    QString CancelCaption{};            ///< "Opusti" when empty
    std::vector<TTouchTile*> Leading{}; ///< the dialog's own tiles, in front of the pair
    std::vector<TTouchTile*> Between{}; ///< the dialog's own tiles, between the two
    bool Stretch = false;               ///< the pair (and `Between`) kept at the right
    int MinimumHeight = 0;              ///< for every tile of the row, when above 0
    int MaximumHeight = 0;              ///< for every tile of the row, when above 0
};
/// The tiles of the closing row.
struct TConfirmTiles {
    TTouchTile* Confirm = nullptr;
    TTouchTile* Cancel = nullptr;
};

class TfrmPosTemplate : public QDialog {
    Q_OBJECT
public:
    /// Modal results as the callers compare them.
    static constexpr int mrOk = QDialog::Accepted;
    static constexpr int mrCancel = QDialog::Rejected;

    /// `formName` names the layout section when `title` is empty.
    TfrmPosTemplate(QWidget* owner, const QString& title, const QString& formName);
    ~TfrmPosTemplate() override;

    /// True from creation until the first activation has been handled.
    [[nodiscard]] bool IsStarting() const { return isStarting_; }
    [[nodiscard]] QString Title() const;
    /// The layout store's section: the title, or the form name when the title is empty.
    [[nodiscard]] QString LayoutSection() const { return layoutSection_; }

    /// Centres the dialog on its screen.
    void Centre();
    /// With `sizeableWindow` a sizeable window not above the screen's top; otherwise a
    /// borderless window over the whole screen.
    void FitToScreen(bool sizeableWindow);
    /// Types `character` into the focused field as a key press and release would.
    void TypeCharacter(QChar character);

    /// Frees the dialog when it closes (for non-modal notices nobody reads afterwards).
    void SetFreeOnClose(bool freeOnClose);

    [[nodiscard]] QLabel* TitleLabel() const { return titleLabel_; }

    /// Makes a tile of the role of `marker` (a theme marker colour).
    [[nodiscard]] static TTouchTile* MakeTile(const QString& caption, unsigned marker,
                                              QWidget* parent = nullptr);

    void done(int result) override;

protected:
    /// The area under the title line where a dialog puts its controls.
    [[nodiscard]] QVBoxLayout* Body() const { return body_; }
    [[nodiscard]] const TThemeManager& Theme() const;
    /// The closing row under the body, the way the till's dialogs end: the confirm tile in the
    /// OK colour runs `confirm` (accepts when empty), "btnCancel" in the close colour rejects.
    TConfirmTiles AddConfirmTiles(std::function<void()> confirm = {}, TConfirmRow row = {});

    /// Keys reach this before the focused control; return true to take the key. Declining
    /// must have no side effects: an ignored key may be offered again by a parent.
    virtual bool HandleKey(QKeyEvent* event);
    /// Enter accepts and Escape rejects the dialog; true when the key was one of them.
    bool AcceptOrRejectOnKey(QKeyEvent* event);
    /// Repaints tiles and edit fields; dialogs with their own colour rules extend it.
    virtual void ApplyTheme();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RestoreLayout();
    void SaveLayout();

    bool isStarting_ = true;
    bool layoutSaved_ = false;
    bool layoutRestored_ = false;
    bool filtering_ = false;
    QString layoutSection_;
    QLabel* titleLabel_;
    QLabel* backgroundPicture_;
    QVBoxLayout* body_;
};

} // namespace vesk
