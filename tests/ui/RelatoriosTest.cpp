// The report preview: templates found by name, placeholders filled (escaped), PDF written.
#include "AmbienteUi.h"
#include "Configuracao.h"
#include "RelatoriosQt.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;

namespace {

// Checks how report templates are filled, first as plain string pairs and then along the whole
// path. The fixture writes template files into a folder, points the configuration at it, installs
// the Qt reports and lets ShowReport build a preview, which the tests then reach through
// UltimaPrevia. Configuration, shared variables, the installed report service and the last preview
// are global state, so each test starts with SetUp and ends with TearDown clearing what it left.
struct CasoModelo {
    const char* modelo;
    const char* esperado;
};

TEST(RelatoriosQtPreencher, FillsPlaceholdersByNameWithEscapedValues) {
    const TnListaVariaveis v{{"pNOME", "Maria & Filhos <Ltda>"}, {"pVALOR", "1.234,56"}, {"pOBS", "linha 1\nlinha 2"}};
    const CasoModelo casos[] = {
        {"<p>${pNOME}</p>", "<p>Maria &amp; Filhos &lt;Ltda&gt;</p>"},       // a value never becomes markup
        {"${pnome}|${PVALOR}", "Maria &amp; Filhos &lt;Ltda&gt;|1.234,56"},  // names without regard to case
        {"${ pVALOR }", "1.234,56"},
        {"[${pFALTANDO}]", "[]"},                    // no variable: left empty
        {"$pVALOR ${} ${1x}", "$pVALOR ${} ${1x}"},  // not placeholders
        {"${pOBS}", "linha 1<br>linha 2"},
        {"sem variáveis", "sem variáveis"},
    };
    // Printing the template after the comparison tells which row failed, since the loop runs them
    // all from one line.
    for (const auto& c : casos)
        EXPECT_EQ(TnRelatoriosQt::Preencher(QString::fromUtf8(c.modelo), v), QString::fromUtf8(c.esperado)) << c.modelo;
}

class RelatoriosQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        pasta = QDir(amb.pasta()).filePath("Relatorio");
        QDir().mkpath(pasta);
        Nutilconfig::nConfig().Gravar("PowerCaminhos", "Relatorio", pasta);
        // This second folder is configured but not created here; the templates the tests write go
        // into the first one only.
        Nutilconfig::nConfig().Gravar("PowerCaminhos", "UsuRelatorio", QDir(amb.pasta()).filePath("Usuario"));
        kiv::ui::InstalarRelatoriosQt();
    }
    void TearDown() override {
        // The preview outlives the ShowReport call that opened it, so it is deleted here. The
        // missing-template test expects UltimaPrevia to be null and would fail if an earlier
        // preview were still registered.
        if (auto* p = TnRelatoriosQt::UltimaPrevia()) delete p;
        DefinirRelatorios(nullptr);
        Nutildb::FExternalVar().Limpar();
    }
    void modelo(const QString& nome, const QByteArray& html) {
        QFile f(QDir(pasta).filePath(nome));
        // ASSERT leaves only this helper, not the test that called it. The file is closed when f
        // goes out of scope, so the template is complete on disk before ShowReport looks for it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    AmbienteUi amb;
    QString pasta;
};

TEST_F(RelatoriosQtTest, ShowsTheFilledTemplateAndSavesItAsPdf) {
    modelo("nKivRRReciboTeste.html",
           "<html><body><h1>Recibo de aluguel</h1><p>Inquilino: ${pINQUILINO}</p><p>Valor: R$ ${pVALOR}</p>"
           "<p>Empresa: ${pNOMEEMPRESA_Pad}</p></body></html>");
    Nutildb::FExternalVar().Definir("pNOMEEMPRESA_Pad", "Imobiliária Central");
    Npqutil::ShowReport("nKivRRReciboTeste", {{"pINQUILINO", "João da Silva"}, {"pVALOR", "1.500,00"}});
    TnFrmPreviaRelatorio* p = TnRelatoriosQt::UltimaPrevia();
    // ASSERT rather than EXPECT, because the lines below dereference p.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Modelo(), "nKivRRReciboTeste");
    const QString texto = p->Texto();
    EXPECT_TRUE(texto.contains("Inquilino: João da Silva"));
    EXPECT_TRUE(texto.contains("Valor: R$ 1.500,00"));
    EXPECT_TRUE(texto.contains("Empresa: Imobiliária Central"));  // the shared variables too
    EXPECT_FALSE(texto.contains("${"));

    const QString pdf = QDir(amb.pasta()).filePath("recibo.pdf");
    ASSERT_TRUE(p->SalvarPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Type /Page") || bytes.contains("/Type/Page"));
    // The folder nao/existe was not created, so saving there has to report false.
    EXPECT_FALSE(p->SalvarPdf(QDir(amb.pasta()).filePath("nao/existe/recibo.pdf")));
}

TEST_F(RelatoriosQtTest, MissingTemplateIsRefusedWithItsName) {
    try {
        Npqutil::ShowReport("nKivRRInexistente", {});
        // Reached only if ShowReport returns normally; a silent return would otherwise pass as
        // success.
        FAIL() << "no error";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Relatório nKivRRInexistente não encontrado nas pastas de relatórios.");
    }
    EXPECT_EQ(TnRelatoriosQt::UltimaPrevia(), nullptr);
}

TEST_F(RelatoriosQtTest, TemplateInTheOldSingleByteCodePageIsRead) {
    // The two UTF-8 bytes of the letter are swapped for the single byte EA. Followed by "n", that
    // byte is not valid UTF-8, so the text comes out right only if the reader falls back to the
    // single-byte code page.
    modelo("nKivRRLatin.html", QByteArray("<p>Competência: ${pREF}</p>").replace("ê", "\xEA"));
    Npqutil::ShowReport("nKivRRLatin", {{"pREF", "03/2025"}});
    ASSERT_NE(TnRelatoriosQt::UltimaPrevia(), nullptr);
    EXPECT_TRUE(TnRelatoriosQt::UltimaPrevia()->Texto().contains("Competência: 03/2025"));
}

}  // namespace
