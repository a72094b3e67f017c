// The progress display and the message panel of process forms.
#include "BarraProgresso.h"
#include "PainelMensagens.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Makes repainting measurable: the counter rises only when a paint event is really delivered, not
// when one is requested.
class ContaPinturas : public QWidget {
public:
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++pinturas;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST(BarraProgressoTest, FollowsTheModelAndRepaintsDuringTheWork) {
    QWidget janela;
    // The layout belongs to the window, and the widgets added to it become the window's children,
    // so they are freed with it and need no delete.
    auto* l = new QVBoxLayout(&janela);
    auto* barra = new TnBarraProgresso;
    auto* outro = new ContaPinturas;
    // Gives the widget an area of its own in the layout; a widget of no size would receive no
    // paint events to count.
    outro->setMinimumSize(50, 50);
    l->addWidget(barra);
    l->addWidget(outro);
    janela.show();
    // Until the window is exposed nothing is painted, and the repaint check below would have
    // nothing to measure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    TnProgresso p;
    barra->Ligar(p);
    // Binding alone shows nothing: visibility comes from the model, which has not been made
    // visible yet.
    EXPECT_FALSE(barra->isVisible());
    p.ConfigurarProgressoTotal(2, QStringLiteral("Gravando..."));
    p.SetProgressoVisivel(true);
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->Caption(), "Gravando...");
    EXPECT_EQ(barra->Barra()->maximum(), 2);
    p.IncProgressoTotal();
    EXPECT_EQ(barra->Barra()->value(), 1);

    // The work keeps the thread: the last step still lets the window repaint.
    const int antes = outro->pinturas;
    // update() only queues a repaint, and this test runs no event loop before the count is
    // compared. A higher count therefore means that IncProgressoTotal itself let the queued paint
    // through.
    outro->update();
    p.IncProgressoTotal();
    EXPECT_EQ(barra->Barra()->value(), 2);
    EXPECT_GT(outro->pinturas, antes);

    p.ConfigurarProgressoTotal(0, QStringLiteral("Buscando títulos..."));  // indeterminate
    // QProgressBar shows a busy indicator instead of a percentage when minimum and maximum are
    // both 0, which is how a total of 0 is displayed.
    EXPECT_EQ(barra->Barra()->minimum(), 0);
    EXPECT_EQ(barra->Barra()->maximum(), 0);
    EXPECT_EQ(barra->Caption(), "Buscando títulos...");
    p.SetCaption(QStringLiteral("Fim"));
    EXPECT_EQ(barra->Caption(), "Fim");
    p.SetProgressoVisivel(false);
    EXPECT_FALSE(barra->isVisible());
    barra->Desligar();
    p.SetProgressoVisivel(true);  // no longer followed
    EXPECT_FALSE(barra->isVisible());
}

TEST(BarraProgressoTest, ModelOutlivingTheDisplayIsLeftUnbound) {
    TnProgresso p;
    {
        // The inner scope destroys the display while the model lives on. Its destructor has to
        // clear the model's callback, which the empty OnMudar confirms afterwards.
        TnBarraProgresso barra;
        barra.Ligar(p);
    }
    p.IncProgressoTotal();  // would call a destroyed display
    EXPECT_FALSE(static_cast<bool>(p.OnMudar));
}

// Two displays follow one run; the run's model may go before them.
TEST(BarraProgressoTest, SeveralDisplaysFollowOneModelThatMayGoFirst) {
    // The displays are declared outside the model's scope, so they outlive it; this is the reverse
    // of the test above.
    TnBarraProgresso a, b;
    {
        TnProgresso p;
        a.Ligar(p);
        b.Ligar(p);
        p.ConfigurarProgressoTotal(4, QStringLiteral("Gerando recibos"));
        p.SetProgressoVisivel(true);
        p.IncProgressoTotal();
        // One step on the shared model must reach both displays, so a second Ligar may not replace
        // the first.
        for (TnBarraProgresso* barra : {&a, &b}) {
            EXPECT_EQ(barra->Caption(), "Gerando recibos");
            EXPECT_EQ(barra->Barra()->value(), 1);
            EXPECT_FALSE(barra->isHidden());
        }
        // Unbinding one display must leave the other bound: the next step moves a to 2 while b
        // stays at 1.
        b.Desligar();
        p.IncProgressoTotal();
        EXPECT_EQ(a.Barra()->value(), 2);
        EXPECT_EQ(b.Barra()->value(), 1);  // no longer followed
    }
    // The model is gone: the displays read nothing of it and unbind safely.
    a.Atualizar();
    // The value is the last one received while the model lived. Atualizar must neither reset it
    // nor reach for the destroyed model.
    EXPECT_EQ(a.Barra()->value(), 2);
    a.Desligar();
}

TEST(PainelMensagensTest, ListShowsEachMessageWithItsKind) {
    TnListaMensagens lista;
    lista.Msg(ntMsgErro, QStringLiteral("Recibo 12 sem títulos."));
    lista.Msg(ntMsgAviso, QStringLiteral("Contrato 3 vence este mês."));
    lista.Msg(ntMsgIncosistencia, QStringLiteral("Evento 40 sem conta."));
    lista.Msg(ntMsgInformacao, QStringLiteral("3 recibos gravados."));
    TnPainelMensagens painel;
    painel.Mostrar(lista);
    ASSERT_EQ(painel.topLevelItemCount(), 4);
    // Listed in the order the messages were added, so index i names the kind of message i and the
    // loop checks order as well as text.
    const QStringList tipos{"Erro", "Aviso", "Inconsistência", "Informação"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(painel.topLevelItem(i)->text(0), tipos[i]);
        EXPECT_EQ(painel.topLevelItem(i)->text(1), lista[i].texto);
    }
    // The expected colour is taken from CorTipo, so the palette can change without touching this
    // test.
    EXPECT_EQ(painel.topLevelItem(0)->foreground(0).color(), TnPainelMensagens::CorTipo(ntMsgErro));
}

TEST(PainelMensagensTest, TreeKeepsNodesUnderTheirParents) {
    TnArvoreMensagens arvore;
    // Adicionar returns the new node, which serves as the parent of later ones; without a parent
    // the node goes to the top level. The result is "Contrato 1" with an error and "Reajustado",
    // the SQL text below "Reajustado", and "Contrato 2" on its own: two top-level items out of
    // five nodes.
    TnNoMensagem* c1 = arvore.Adicionar(ntMsgAviso, QStringLiteral("Contrato 1"));
    arvore.Adicionar(ntMsgErro, QStringLiteral("Índice sem valor em 03/2025"), c1);
    TnNoMensagem* r = arvore.Adicionar(ntMsgInformacao, QStringLiteral("Reajustado"), c1);
    arvore.Adicionar(ntMsgSQL, QStringLiteral("UPDATE ..."), r);
    arvore.Adicionar(ntMsgInformacao, QStringLiteral("Contrato 2"));
    TnPainelMensagens painel;
    painel.Mostrar(arvore);
    ASSERT_EQ(painel.topLevelItemCount(), 2);
    QTreeWidgetItem* i1 = painel.topLevelItem(0);
    EXPECT_EQ(i1->text(1), "Contrato 1");
    ASSERT_EQ(i1->childCount(), 2);
    EXPECT_EQ(i1->child(0)->text(0), "Erro");
    ASSERT_EQ(i1->child(1)->childCount(), 1);
    EXPECT_EQ(i1->child(1)->child(0)->text(0), "SQL");
    EXPECT_EQ(painel.topLevelItem(1)->childCount(), 0);
    const std::vector<std::pair<TnTipoMensagem, QString>> nomes{
        {ntMsgConfirmacao, "Confirmação"}, {ntMsgExclusao, "Exclusão"}, {ntMsgRobo, "Robô"}, {ntMsgRoboAlerta, "Alerta do robô"}};
    // These four kinds appear in neither panel above, so their names are asked for directly;
    // NomeTipo is static and needs no widget.
    for (const auto& [t, n] : nomes) EXPECT_EQ(TnPainelMensagens::NomeTipo(t), n);
}

}  // namespace
