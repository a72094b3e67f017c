// Guarantors, guarantee, co-tenants, documents and calculated events of a contract.
#include "AmbienteLocacao.h"
#include "nKivDCCONTRATO_U.h"
#include "nKivDMCONTRATOEVENTOCALC_U.h"
#include "nKivDMCONTRATOINQUILINO_U.h"
#include "nKivDMCONTRATOPESSOAINQUILINO_U.h"
#include "nKivDMContratoImagem_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// Opens the contract data module for company 1 and stands it on contract 5 before each test. The
// detail modules reached through aba() follow the row the master is on, so a Locate on dm changes
// the contract that later inserts and reads belong to. Tests type into a detail, post it, and then
// compare both the dataset state and the rows in the database.
class DetalhesTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        dm = abrir<TnKivDMCONTRATOINQUILINO>("TnKivDMCONTRATOINQUILINO", "t_t.CODIGOESCRIT = 1");
        ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 5}));
    }
    // Details are reached by position: 1 guarantors, 2 guarantee, 4 documents, 5 calculated
    // events, 6 co-tenants. Changing their order in the contract module breaks these tests; for
    // positions 1 and 6 a ClassName check reports it first, for 4 the cast.
    TnDMClientDataSet* aba(int i) { return dm->Detalhe(i); }
    // Returns a row count rather than a yes or no, so an expected 1 also shows that the person was
    // not added to the group twice.
    int noGrupo(int pessoa, int grupo) {
        return inteiro(
            QStringLiteral("SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = %1 AND TIPOGRUPOPESSOA = %2").arg(pessoa).arg(grupo));
    }
    TnKivDMCONTRATOINQUILINO* dm = nullptr;
};

// Saving a guarantor also writes to PESSOAGRUPO with group type 10. The test covers an accepted
// row and a refused one, because the group entry has to outlive the refusal.
TEST_F(DetalhesTest, AGuarantorGetsTheEntryDateAndJoinsTheGuarantorsGroupEvenWhenThePostFails) {
    TnDMClientDataSet* fia = aba(1);
    ASSERT_EQ(fia->ClassName(), "TnKivDMCONTRATOFIADOR");
    ASSERT_EQ(noGrupo(124, 10), 0);
    fia->nClientDataSet.Append();
    // Both values are there right after Append, before anything is typed.
    EXPECT_EQ(fia->Campo("DTLANCAMENTO").AsDate(), banco.con().DataAtual());
    EXPECT_EQ(fia->Campo("CODIGOCONTRATO").AsInteger(), 5);  // linked to the contract shown
    fia->Digitar("CODIGOPESSOAFIN", "124");
    fia->Digitar("ATIVO", "1");
    fia->nClientDataSet.Post();
    EXPECT_EQ(noGrupo(124, 10), 1);
    // Two rows: person 124 just posted, and one guarantor that contract 5 already had in the test
    // data.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOFIADOR WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5"), 2);
    // A guarantor written by another path (not in the group yet) typed again: the key
    // refuses the row, and the person stays in the group all the same.
    executar("INSERT INTO CONTRATOFIADOR (CODIGOESCRIT, CODIGOCONTRATO, CODIGOPESSOAFIN) VALUES (1, 5, 125)");
    // The direct INSERT bypasses the data module, so the person has no group entry yet. Without
    // this check the 1 expected after the failed Post would prove nothing.
    ASSERT_EQ(noGrupo(125, 10), 0);
    fia->nClientDataSet.Append();
    fia->Digitar("CODIGOPESSOAFIN", "125");
    EXPECT_FALSE(erro([&] { fia->nClientDataSet.Post(); }).isEmpty());
    // A refused Post leaves the row in insertion, with what was typed, until Cancel drops it.
    EXPECT_EQ(fia->nClientDataSet.State(), dsInsert);
    EXPECT_EQ(noGrupo(125, 10), 1);
    fia->nClientDataSet.Cancel();
    EXPECT_TRUE(fia->Campo("DTBAIXA").Enabled);
    EXPECT_FALSE(fia->Campo("DTLANCAMENTO").Enabled);
}

TEST_F(DetalhesTest, AContractHasOneGuaranteeRow) {
    TnDMClientDataSet* gar = aba(2);
    gar->nClientDataSet.Append();
    gar->Digitar("SEGURADORA", "140");
    // Typed text uses the Brazilian format, dot for thousands and comma for decimals: "90.000,00"
    // is stored as 90000.00, which is Decimal(9000000, 2), an integer with two decimal places.
    gar->Digitar("VRLCAPITAL", "90.000,00");
    gar->nClientDataSet.Post();
    EXPECT_EQ(valor("SELECT VRLCAPITAL FROM CONTRATOGARANTIA WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5").value<kiv::Decimal>(),
              kiv::Decimal(9000000, 2));
    gar->nClientDataSet.Append();
    gar->Digitar("SEGURADORA", "140");
    // Only the start of the message is compared, so the detail that follows it may vary.
    EXPECT_TRUE(erro([&] { gar->nClientDataSet.Post(); }).startsWith("Não foi possível gravar o registro"));
    gar->nClientDataSet.Cancel();
    // Without an insurer the framework's required check refuses.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 7}));
    // Contract 5 already has its guarantee, so a refusal there could come from the one-row rule
    // instead of the missing insurer.
    gar->nClientDataSet.Append();
    EXPECT_FALSE(erro([&] { gar->nClientDataSet.Post(); }).isEmpty());
    gar->nClientDataSet.Cancel();
}

TEST_F(DetalhesTest, AtMostFiveCoTenants) {
    TnDMClientDataSet* inq = aba(6);
    ASSERT_EQ(inq->ClassName(), "TnKivDMCONTRATOPESSOAINQUILINO");
    struct Caso {
        int pessoa;
        QString recusa;
    };
    // An empty recusa means the Post must succeed, since erro() gives an empty text when nothing
    // is thrown. The order matters: the first five people fill the contract and 126 is the sixth.
    const Caso casos[] = {{120, {}}, {121, {}}, {122, {}}, {123, {}}, {125, {}}, {126, TnKivDMCONTRATOPESSOAINQUILINO::kMaisDeCinco}};
    for (const auto& c : casos) {
        inq->nClientDataSet.Append();
        inq->Digitar("CODIGOPESSOAFIN", QString::number(c.pessoa));
        EXPECT_EQ(erro([&] { inq->nClientDataSet.Post(); }), c.recusa) << c.pessoa;
    }
    EXPECT_EQ(inq->nClientDataSet.State(), dsInsert);  // the sixth stays in insertion
    inq->nClientDataSet.Cancel();
    // Exactly five rows after five accepted posts means the contract started with none and the
    // sixth never reached the table.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOPESSOAINQUILINO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5"), 5);
    // With five, changing one of them is accepted.
    inq->nClientDataSet.First();
    inq->nClientDataSet.Edit();
    // Replacing the person keeps the total at five, so the limit must not treat an edited row as
    // one more.
    inq->Campo("CODIGOPESSOAFIN").SetAsInteger(127);
    EXPECT_EQ(erro([&] { inq->nClientDataSet.Post(); }), QString());
}

// Covers the whole life of a document's content: numbered and stored on insertion, fetched for the
// current row, left out of later updates and absent from the list.
TEST_F(DetalhesTest, DocumentsAreNumberedPerContractAndTheirContentsReadOnDemand) {
    auto* doc = dynamic_cast<TnKivDMContratoImagem*>(aba(4));
    ASSERT_NE(doc, nullptr);
    // The second content begins with byte 0x89, which is not ASCII and could be altered by a text
    // conversion. Its length of 20 counts that byte as one.
    const QByteArray conteudos[] = {QByteArray("%PDF-1.4 contrato assinado"), QByteArray("\x89PNG foto da fachada", 20),
                                    QByteArray("laudo")};
    for (int i = 0; i < 3; ++i) {
        doc->nClientDataSet.Append();
        doc->Digitar("NOMEARQUIVOBLOB", QStringLiteral("documento%1.pdf").arg(i + 1));
        doc->Campo("FOTOGRANDE").SetValue(conteudos[i]);
        doc->nClientDataSet.Post();
        EXPECT_EQ(doc->Campo("SEQ").AsInteger(), i + 1);
    }
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 7}));
    doc->nClientDataSet.Append();
    doc->Digitar("NOMEARQUIVOBLOB", "outro.pdf");
    doc->Campo("FOTOGRANDE").SetValue(QByteArray("x"));
    doc->nClientDataSet.Post();
    EXPECT_EQ(doc->Campo("SEQ").AsInteger(), 1);  // numbering is per contract
    // Back on contract 5: the rows come without contents; the current one is read.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 5}));
    TnClientDataSet& d = doc->nClientDataSet;
    ASSERT_EQ(d.RecordCount(), 3);
    // The first row is already current here, so its content is already in the count. Reading rows
    // 1 and 2 therefore adds one, for row 2, and not two.
    const int antes = doc->ConteudosLidos();
    EXPECT_EQ(doc->Campo("FOTOGRANDE").AsBytes(), conteudos[0]);
    d.Next();
    EXPECT_EQ(doc->Campo("FOTOGRANDE").AsBytes(), conteudos[1]);
    EXPECT_EQ(doc->ConteudosLidos(), antes + 1);
    d.Prior();
    EXPECT_EQ(doc->ConteudosLidos(), antes + 1);  // already read
    // A comment changed later does not write the content again.
    d.Edit();
    doc->Digitar("COMENTARIO", "assinado pelas partes");
    d.Post();
    EXPECT_FALSE(doc->UltimoSQL().contains("FOTOGRANDE")) << doc->UltimoSQL().toStdString();
    // Reads the stored bytes back, since the statement text alone does not show that the content
    // survived the update.
    EXPECT_EQ(valor("SELECT FOTOGRANDE FROM CONTRATOIMAGEM WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5 AND SEQ = 1").toByteArray(),
              conteudos[0]);
    // The list never selects the contents.
    auto* lista = abrir<TnDMClientDataSet>("TnKivDCContratoImagem", "t_t.CODIGOESCRIT = 1");
    // FindField gives null when the dataset has no such field, so the column is missing from the
    // query itself and not merely empty.
    EXPECT_EQ(lista->nClientDataSet.FindField("FOTOGRANDE"), nullptr);
    // The list covers the company, not one contract: three documents of contract 5 plus one of
    // contract 7.
    EXPECT_EQ(lista->nClientDataSet.RecordCount(), 4);
    // A document without content is refused by the required check.
    d.Append();
    doc->Digitar("NOMEARQUIVOBLOB", "vazio.pdf");
    EXPECT_FALSE(erro([&] { d.Post(); }).isEmpty());
    d.Cancel();
}

TEST_F(DetalhesTest, TheFormulaOfACalculatedEventIsCheckedAndStoredWithoutBlanks) {
    TnDMClientDataSet* ev = aba(5);
    struct Caso {
        const char* digitado;
        QString gravado;
        bool aceito;
    };
    // Blanks are removed before the check, so a formula of blanks becomes empty and is refused.
    // The comma is the decimal sign and the semicolon separates arguments. "IPTU+1" is complete in
    // form, unlike "VLRALUGUEL*", yet it is refused too.
    const Caso casos[] = {
        {"VLRALUGUEL * 10 / 100", "VLRALUGUEL*10/100", true},
        {"ARRED( VLRLIQUIDO * 0,05 ; 2 )", "ARRED(VLRLIQUIDO*0,05;2)", true},
        {"   ", "", false},
        {"VLRALUGUEL * ", "VLRALUGUEL*", false},
        {"IPTU + 1", "IPTU+1", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        ev->nClientDataSet.Append();
        // The same event is used in each case, so the two accepted formulas are separate rows told
        // apart by CODIGOEVENTOCALC.
        ev->Digitar("CODIGOEVENTO", "101");
        ev->Digitar("REGRACALCULO", QString::fromUtf8(c.digitado));
        // Each branch checks aceito, so a formula wrongly accepted fails in the try and one
        // wrongly refused fails in the catch. An exception of another type is not caught here and
        // fails the test.
        try {
            ev->nClientDataSet.Post();
            EXPECT_TRUE(c.aceito);
            EXPECT_EQ(valor(QStringLiteral("SELECT REGRACALCULO FROM CONTRATOEVENTOCALC WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5 "
                                           "AND CODIGOEVENTOCALC = %1")
                                .arg(ev->Campo("CODIGOEVENTOCALC").AsInteger()))
                          .toString(),
                      c.gravado);
        } catch (const EnFieldErro& e) {
            EXPECT_FALSE(c.aceito);
            EXPECT_EQ(e.Campo(), "REGRACALCULO");
            EXPECT_TRUE(e.mensagem().startsWith(TnKivDMCONTRATOEVENTOCALC::kFormulaInvalida)) << e.mensagem().toStdString();
            EXPECT_EQ(ev->Campo("REGRACALCULO").AsString(), c.gravado);  // the blanks stay removed
            // The refused row is still in insertion; dropping it lets the next case start from a
            // row of its own.
            ev->nClientDataSet.Cancel();
        }
    }
    // Two of the five cases are accepted, and a highest code of 2 agrees with numbering from 1
    // within the contract.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOEVENTOCALC WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5"), 2);
    EXPECT_EQ(inteiro("SELECT MAX(CODIGOEVENTOCALC) FROM CONTRATOEVENTOCALC WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 5"), 2);
}

// Declarar only fills the structure passed to it, so this test needs neither the fixture nor an
// open data module. The size is asserted first because Indices[0] would be out of range on an
// empty list.
TEST(ListaContratosTest, TheContractListIsInTheBankFilesLibrary) {
    TnDeclaracaoTabela d;
    TnKivDCCONTRATO::Declarar(d);
    EXPECT_EQ(d.Caption, "Contratos");
    EXPECT_EQ(d.CadCons, "nKivDMCONTRATO");
    EXPECT_EQ(d.TipoForm, ntfConGrid);
    ASSERT_EQ(d.Indices.size(), 1u);
    EXPECT_EQ(d.Indices[0].nome, "Contrato");
    EXPECT_EQ(d.Indices[0].campos, "CODIGOCONTRATO");
}

}  // namespace
