#pragma once
// The module's panels on the process form: a TnPainel tree (Paineis.h) as widgets.
//
// - Alignment as the panels give it: items aligned top and bottom take the whole width in
//   their order, then left and right ones the height left, the client item the rest; an
//   item not aligned sits at its Left/Top (stretching to the right edge when anchored).
// - A splitter becomes a QSplitter holding the two siblings it divides; the user's move
//   (one per drag, when the handle is let go) reaches the model's move event. The splitter
//   aligned top in the client area is the form's own divider between the parameters and
//   the panel.
// - Data edits follow their dataset's cursor; field controls under a column layout sit in
//   a grid under the column titles, beside the bold row titles; amounts and dates are
//   typed in the amount and date editors when the field may be changed.
// - Grids are the framework grid with the column manager of widths and order, which also
//   follows the automatic sizing switch.
#include <QLayout>
#include <QPointer>
#include <QSplitter>
#include <map>
#include <memory>
#include <vector>

class QBoxLayout;
class TnDMPowerParam;
class TnEditDados;
class TnElementoPainel;
class TnFormPowerParam;
class TnPainel;

namespace kiv::ui {

class TnGradeDataSet;

// A layout that places its items the way panels align their children.
class TnLayoutAlinhado : public QLayout {
public:
    explicit TnLayoutAlinhado(QWidget* pai = nullptr);
    ~TnLayoutAlinhado() override;
    // align: the TnAlinhamento codes; base: Left/Top/Width/Height of the item.
    void Adicionar(QWidget* w, int align, const QRect& base, bool ancorarDireita);
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    int count() const override { return int(itens_.size()); }
    QSize sizeHint() const override { return calcular(false); }
    QSize minimumSize() const override { return calcular(true); }
    void setGeometry(const QRect& r) override;

private:
    struct Item {
        QLayoutItem* item;
        int align;
        QRect base;
        bool direita;
    };
    QSize calcular(bool minimo) const;
    std::vector<Item> itens_;
};

// A QSplitter that reports one move per drag and gives the first side its initial size.
class TnSplitterQt : public QSplitter {
    Q_OBJECT
public:
    TnSplitterQt(Qt::Orientation o, QWidget* pai = nullptr);
    // Moves the handle as the user does (the move event follows).
    void MoverPara(int posicao) { moveSplitter(posicao, 1); }
    int TamanhoInicial = -1;   // the first side's size when first laid out
    bool PrimeiroLado = true;  // false: the size is the second side's (aligned right/bottom)

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool dimensionado_ = false;
};

class TnPaineisQt : public QObject {
    Q_OBJECT
public:
    // Shows the client area of the module's form model (TnDMPowerParam::FormularioProcesso:
    // the class GetFormClass names, configured once with its panels and the module's
    // DepoisConfigurar) in the process form's work area `destino`; `divisor` is the form's
    // divider between the parameters and the work area. Null when the module shows no panel
    // (an error while configuring is shown and leaves the form without panels).
    static TnPaineisQt* Montar(TnDMPowerParam& dm, QSplitter* divisor, QBoxLayout* destino);
    ~TnPaineisQt() override;

    TnFormPowerParam& Formulario() const { return *form_; }
    QWidget* Raiz() const { return raiz_; }
    // The widget shown for an item of the tree (null when none); for a splitter, its QSplitter.
    QWidget* Widget(const QString& nome) const;
    template <class T>
    T* WidgetComo(const QString& nome) const {
        return qobject_cast<T*>(Widget(nome));
    }
    TnGradeDataSet* Grade(const QString& nome) const;
    QSplitter* Splitter(const QString& nome) const;

    // The widget of a panel tree (exposed for forms of other kinds).
    QWidget* Renderizar(TnPainel& painel, QWidget* pai);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TnPaineisQt(TnDMPowerParam& dm, TnFormPowerParam& form, QObject* pai);
    QWidget* renderizarElemento(TnElementoPainel& e, QWidget* pai);
    QWidget* renderizarCampos(TnPainel& painel, QWidget* pai);
    QWidget* editorDe(::TnEditDados& e, QWidget* pai);
    TnDMPowerParam& dm_;
    TnFormPowerParam* form_;  // the module's
    QPointer<QWidget> raiz_;
    QPointer<QSplitter> divisor_;
    std::map<QString, QPointer<QWidget>> widgets_;  // name (upper) -> widget
    bool mostrado_ = false;
};

}  // namespace kiv::ui
