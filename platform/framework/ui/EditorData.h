#pragma once
// A date editor typed as "dd/mm/aaaa" (the slashes are in place already), with a calendar
// on a button or on F4/Alt+Down. Empty is a null date; an impossible date (31/02/2025) is
// reported by valido() and never taken for another day.
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kiv::ui {

class EditorData : public QWidget {
    Q_OBJECT
public:
    explicit EditorData(QWidget* parent = nullptr);

    QDate data() const;  // invalid when empty or not a date
    void setData(const QDate& d);
    bool vazio() const;
    bool valido() const { return vazio() || data().isValid(); }
    QLineEdit* editor() const { return editor_; }
    void abrirCalendario();

signals:
    void dataAlterada();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* editor_;
    QToolButton* botao_;
};

}  // namespace kiv::ui
