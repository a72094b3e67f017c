// The desktop dialogs: questions answered by clicking, lists, choosers, field errors.
#include "AmbienteUi.h"
#include "DialogosQt.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::teste::Botao;
using kiv::teste::QuandoModal;

namespace {

class DialogosQtTest : public ::testing::Test {
protected:
    // Runs before each test, so the calls to Ndialogs and Dialogos() below are answered by Qt
    // widgets that a handler can find and click.
    void SetUp() override { kiv::ui::InstalarDialogosQt(); }
    AmbienteUi amb;
};

// One row of the question table. esperado is the zero-based position in botoes, so with Sim and
// Não a click on Não gives 1.
struct CasoPergunta {
    QStringList botoes;
    QString clicar;  // empty: the user presses Esc
    int esperado;
};

TEST_F(DialogosQtTest, QuestionAnswersTheIndexOfTheButtonTheUserPressed) {
    const std::vector<CasoPergunta> casos = {
        {{"Sim", "Não"}, "Sim", 0},
        {{"Sim", "Não"}, "Não", 1},
        {{"Sim", "Não"}, "", 1},  // Esc (closing) answers the last button
        {{"Sim", "Não", "Cancelar"}, "Cancelar", 2},
        {{"Ok"}, "Ok", 0},
    };
    for (const auto& c : casos) {
        QString texto, titulo;
        QStringList vistos;
        // The handler is handed over before nMessageDlg because that call does not return until
        // the box is answered. Capturing locals by reference works since the handler runs while
        // the call is still on the stack.
        QuandoModal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            // ASSERT_NE returns from this lambda and not from the test body. It stands here to
            // keep the lines below from using a null box.
            ASSERT_NE(box, nullptr);
            texto = box->text();
            titulo = box->windowTitle();
            for (auto* b : box->buttons()) vistos << b->text();
            if (c.clicar.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(Botao(box, c.clicar), Qt::LeftButton);
        });
        const int r =
            Ndialogs::nMessageDlg(QStringLiteral("Confirma a exclusão dos recibos marcados?"), TnTipoDialogo::Confirmacao, c.botoes);
        EXPECT_EQ(r, c.esperado) << c.clicar.toStdString();
        EXPECT_EQ(texto, "Confirma a exclusão dos recibos marcados?");
        EXPECT_EQ(titulo, "Confirmação");
        EXPECT_EQ(vistos, c.botoes);  // the captions given, in their order
    }
}

TEST_F(DialogosQtTest, ConfirmationGoesOnOnlyOnSim) {
    for (const auto& [clicar, esperado] : std::vector<std::pair<QString, bool>>{{"Sim", true}, {"Não", false}}) {
        // The init-capture copies the caption under a new name, because a structured binding
        // cannot be captured directly before C++20.
        QuandoModal([&, c = clicar](QWidget* m) { QTest::mouseClick(Botao(m, c), Qt::LeftButton); });
        EXPECT_EQ(Ndialogs::nConfirmar(QStringLiteral("Deseja gravar?")), esperado) << clicar.toStdString();
    }
}

TEST_F(DialogosQtTest, ListChooserAnswersTheChosenLineOrNothing) {
    const QStringList linhas{"Banco do Brasil", "Caixa", "Itaú"};
    QuandoModal([](QWidget* m) {
        auto* lista = m->findChild<QListWidget*>(QStringLiteral("nListBox"));
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->count(), 3);
        // Two presses reach Itaú only if the first line is already current when the list opens: 0,
        // then 1, then 2.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
    });
    QString escolhido;
    EXPECT_TRUE(Ndialogs::nInputQueryListBox(QStringLiteral("Escolha o banco"), linhas, escolhido));
    EXPECT_EQ(escolhido, "Itaú");

    QuandoModal([](QWidget* m) { QTest::mouseClick(Botao(m, "Cancelar"), Qt::LeftButton); });
    // A recognisable value put in beforehand shows that a cancelled chooser leaves the output
    // argument as it was.
    escolhido = "antes";
    EXPECT_FALSE(Ndialogs::nInputQueryListBox(QStringLiteral("Escolha o banco"), linhas, escolhido));
    EXPECT_EQ(escolhido, "antes");
}

TEST_F(DialogosQtTest, FieldErrorFocusesTheNamedControlOnItsTabAndShowsTheText) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    auto* nome = new QLineEdit;
    nome->setProperty("kivCampo", "NOME");
    auto* abas = new QTabWidget;
    auto* pagina1 = new QWidget;
    new QLabel("Dados", pagina1);
    auto* pagina2 = new QWidget;
    auto* valor = new QLineEdit(pagina2);
    // The error below names the field as vlraluguel in lower case, so the search for the control
    // by this property has to ignore case.
    valor->setProperty("kivCampo", "VLRALUGUEL");
    valor->setText("abc");
    abas->addTab(pagina1, "Geral");
    abas->addTab(pagina2, "Valores");
    l->addWidget(nome);
    l->addWidget(abas);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    nome->setFocus();

    QString texto;
    bool focadoAntes = false;
    QuandoModal([&](QWidget* m) {
        texto = qobject_cast<QMessageBox*>(m)->text();
        // The form's own focusWidget() is asked instead of hasFocus(), since the message box is
        // the active window at this moment and no control of the form holds the application focus.
        focadoAntes = form.focusWidget() == valor;  // focused before the text is shown
        QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
    });
    // Raised by a module as the field error, caught at the command's boundary.
    EXPECT_FALSE(ExecutarComando([] { EnField(QStringLiteral("vlraluguel"), QStringLiteral("O campo Aluguel é obrigatório.")); }));
    EXPECT_EQ(texto, "O campo Aluguel é obrigatório.");
    EXPECT_TRUE(focadoAntes);
    // The page Geral is in front at first, so index 1 means that the error brought the page
    // Valores forward to make the control reachable.
    EXPECT_EQ(abas->currentIndex(), 1);
    // The whole text is selected, so whatever the user types next replaces the wrong value.
    EXPECT_EQ(valor->selectedText(), "abc");
    EXPECT_EQ(form.focusWidget(), valor);  // and keeps it after the box closed
}

TEST_F(DialogosQtTest, FolderAndFileChoosersAnswerThePathOrNothing) {
    QTemporaryDir dir;
    QFile f(dir.filePath("retorno.ret"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QuandoModal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(d, nullptr);
        d->setDirectory(dir.path());
        d->selectFile(dir.filePath("retorno.ret"));
        // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    // Both sides go through cleanPath so that redundant separators or dots in one of the paths do
    // not fail the comparison.
    EXPECT_EQ(QDir::cleanPath(Dialogos().EscolherCaminho("Arquivo de retorno", TnTipoDialogo::Arquivo)),
              QDir::cleanPath(dir.filePath("retorno.ret")));
    QuandoModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    // An empty path is how the chooser reports that the user gave up.
    EXPECT_TRUE(Dialogos().EscolherCaminho("Pasta da remessa", TnTipoDialogo::Pasta).isEmpty());
}

}  // namespace
