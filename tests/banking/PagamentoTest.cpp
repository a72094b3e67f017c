/*
 * Checks the files that order payments to property owners and the answers that banks send back.
 * Payments are filled in, Gerar validates one and settles how the money travels, and
 * TArquivoPagamento turns a list of them into 240-column lines grouped in batches. The return
 * tests edit those same lines to play the bank's answer and read them into a fresh list. Defective
 * payments and defective files must be refused with an error.
 */
#include "Apoio.h"
#include "ArquivoCobranca.h"
#include "Erros.h"
#include "RemessaPagamento.h"

using namespace kiv::banco;

namespace {

// Fills in a payment that is valid as it stands, so that each test changes just what it is about.
// Whether the two bank numbers are equal decides between a credit in account and a transfer. The
// account braces are filled by position, with the bank second, so their order matters.
void Preencher(TRemessaPagamento& p, int bancoPagador, int id, int bancoFavorecido, int tipo, const char* valor) {
    p.TipoTransferencia = tipo;
    p.Cabecalho.Convenio = 123456;
    p.Cabecalho.CodigoCompromisso = "0001";
    p.Cabecalho.ParametroTransmissao = "01";
    p.Cabecalho.MensagemPadrao = "REPASSE DE ALUGUEL";
    p.Cabecalho.Ambiente = "T";
    p.Cabecalho.NumeroRemessa = 7;
    p.Cabecalho.DataEmissao = QDate(2025, 3, 1);
    p.Cabecalho.DataGeracao = QDateTime(QDate(2025, 3, 1), QTime(8, 0, 0));
    p.Pagador.Nome = "IMOBILIARIA EXEMPLO";
    p.Pagador.Inscricao = 12345678000195LL;
    p.Pagador.TipoInscricao = 2;
    p.Pagador.Logradouro = "RUA A";
    p.Pagador.Numero = 10;
    p.Pagador.Cidade = "SAO PAULO";
    p.Pagador.Estado = "SP";
    p.Pagador.CEP = 1001;
    p.Pagador.Conta = {1, bancoPagador, 1234, "5", "998877", "1", "IMOBILIARIA EXEMPLO", 1, 2};
    p.Favorecido.Nome = "MARIA PROPRIETARIA";
    p.Favorecido.Inscricao = 12345678909LL;
    p.Favorecido.TipoInscricao = 1;
    p.Favorecido.Logradouro = "AV B";
    p.Favorecido.Numero = 200;
    p.Favorecido.Bairro = "CENTRO";
    p.Favorecido.Cidade = "CAMPINAS";
    p.Favorecido.Estado = "SP";
    p.Favorecido.CEP = 13010;
    p.Favorecido.ComplementoCEP = 111;
    p.Favorecido.Conta = {2, bancoFavorecido, 4321, "0", "112233", "4", "MARIA PROPRIETARIA", 1, 1};
    p.IdPagamento = id;
    p.Valor = M(valor);
    p.DataPagamento = QDate(2025, 3, 5);
}

// The parameter is the bank number of the payer.
class PagamentoPorBanco : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(PagamentoPorBanco, RemessaConferidaERetornoLido) {
    const int banco = GetParam();
    TRemessaPagamentoList itens;
    Preencher(*itens.FactoryRemessaPagamento(), banco, 501, banco, ttConformeConta, "1500.00");                // same bank: credit
    // The payee's bank must differ from the payer's: bank 1 pays into 237, and the others pay into
    // 1.
    Preencher(*itens.FactoryRemessaPagamento(), banco, 502, banco == 1 ? 237 : 1, ttConformeConta, "250.10");  // TED
    Preencher(*itens.FactoryRemessaPagamento(), banco, 503, banco == 1 ? 237 : 1, ttDOC, "99.99");
    for (int i = 0; i < itens.GetCountItems(); ++i) itens.GetItem(i)->Gerar();
    TArquivoPagamento arq;
    arq.Itens = &itens;
    // The number goes in without leading zeros, as 1 or 33, where other tests use three digits.
    arq.CodigoBanco = QString::number(banco);
    const QStringList linhas = arq.LinhasRemessa();
    // file header, 3 batches (credit, TED, DOC) of header + A + B + trailer, file trailer
    ASSERT_EQ(linhas.size(), 1 + 3 * 4 + 1);
    for (const QString& l : linhas) EXPECT_EQ(l.size(), 240);
    const QByteArray conteudo = linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    const TVerificacao v = VerificarArquivo(conteudo);
    EXPECT_TRUE(v.leiaute.contains(QStringLiteral("pagamentos"))) << v.leiaute;
    // Each problem found becomes a failure of its own, so one run shows them all.
    for (const TProblema& p : v.problemas) ADD_FAILURE() << banco << " linha " << p.linha << " posição " << p.posicao << ": " << p.texto;
    EXPECT_EQ(linhas[1].mid(11, 2), QStringLiteral("01"));  // forma de lançamento of batch 1
    EXPECT_EQ(linhas[5].mid(11, 2), QStringLiteral("41"));
    EXPECT_EQ(linhas[9].mid(11, 2), QStringLiteral("03"));
    // Offsets count from 0: mid(119, 15) is columns 120 to 134 of the A record. 1500.00 becomes
    // 150000 cents, padded with zeros to 15 digits, and to 18 in the batch total.
    EXPECT_EQ(linhas[2].mid(119, 15), QStringLiteral("000000000150000"));    // 1500.00 in cents
    EXPECT_EQ(linhas[4].mid(23, 18), QStringLiteral("000000000000150000"));  // batch total

    // the bank's answer: the same records with return code 2 and occurrences
    QStringList ret = linhas;
    // Column 143 of the file header tells a remittance (1) from a return (2); the reader looks at
    // it before accepting the file.
    ret[0][142] = QLatin1Char('2');
    ret[2].replace(230, 10, QStringLiteral("BD        "));
    ret[6].replace(230, 10, QStringLiteral("00        "));
    // The occurrence field has 10 columns and holds codes of two characters each, so AGAN is AG
    // followed by AN. CodigoRetorno takes the first one.
    ret[10].replace(230, 10, QStringLiteral("AGAN      "));
    TRemessaPagamentoList lidos;
    TArquivoPagamento r;
    r.Itens = &lidos;
    r.CodigoBanco = QString::number(banco);
    r.Direcao = 1;
    // Joined with a bare line feed here, while the remittance above uses CR LF; the reader must
    // cope with both kinds of line end.
    r.LerRetornoDe(ret.join(QStringLiteral("\n")).toLatin1());
    ASSERT_EQ(lidos.GetCountItems(), 3);
    EXPECT_EQ(lidos.GetItem(0)->IdPagamento, 501);
    EXPECT_EQ(lidos.GetItem(0)->CodigoRetorno, QStringLiteral("BD"));
    // BD counts as success just as 00 does, although only 00 is described as a settled payment.
    EXPECT_TRUE(lidos.GetItem(0)->Sucesso);
    EXPECT_EQ(lidos.GetItem(1)->CodigoRetorno, QStringLiteral("00"));
    EXPECT_EQ(lidos.GetItem(1)->DescricaoRetorno, QStringLiteral("Crédito ou Débito Efetivado"));
    EXPECT_TRUE(lidos.GetItem(1)->Sucesso);
    EXPECT_EQ(lidos.GetItem(2)->IdPagamento, 503);
    EXPECT_EQ(lidos.GetItem(2)->CodigoRetorno, QStringLiteral("AG"));
    EXPECT_FALSE(lidos.GetItem(2)->Sucesso);
    EXPECT_TRUE(lidos.GetItem(2)->DescricaoRetorno.contains(QStringLiteral("Agência/Conta Corrente/DV Inválido")));
    EXPECT_EQ(lidos.GetItem(2)->Valor, M("99.99"));
}

INSTANTIATE_TEST_SUITE_P(Bancos, PagamentoPorBanco, ::testing::Values(1, 33, 104, 237, 341),
                         [](const auto& info) { return "banco" + std::to_string(info.param); });

// The payer is bank 104 in each row. ttConformeConta picks the form by itself: same bank and
// account type 1 gives 01, same bank and type 2 gives 05, another bank gives 41 with clearing
// house 018. An explicit DOC or TED is kept as asked.
TEST(Pagamento, FormaDeLancamentoPorTipoDeTransferencia) {
    struct {
        int tipo;
        int bancoFav;
        int tipoConta;
        const char* forma;
        const char* camara;
    } casos[] = {
        {ttDOC, 1, 1, "03", "700"},
        {ttTED, 1, 1, "41", "018"},
        {ttCreditoConta, 104, 1, "01", "000"},
        {ttConformeConta, 104, 1, "01", "000"},
        {ttConformeConta, 104, 2, "05", "000"},
        {ttConformeConta, 341, 1, "41", "018"},
    };
    for (const auto& c : casos) {
        TRemessaPagamento p;
        Preencher(p, 104, 1, c.bancoFav, c.tipo, "10.00");
        // Has to come after Preencher, which sets the account type to 1, and before Gerar, which
        // reads it.
        p.Favorecido.Conta.TipoConta = c.tipoConta;
        p.Gerar();
        EXPECT_EQ(p.FormaLancamento, QString::fromLatin1(c.forma)) << c.tipo;
        EXPECT_EQ(p.Camara, QString::fromLatin1(c.camara)) << c.tipo;
    }
}

// Each row spoils one thing in a valid payment and names a piece of the message expected, so a
// refusal for some other reason does not pass.
TEST(Pagamento, GerarRecusaComMotivo) {
    struct {
        const char* nome;
        void (*estragar)(TRemessaPagamento&);
        const char* trecho;
    } casos[] = {
        {"valor zero", [](TRemessaPagamento& p) { p.Valor = kiv::Money(); }, "maior que zero"},
        {"sem data", [](TRemessaPagamento& p) { p.DataPagamento = QDate(); }, "Data de pagamento"},
        {"sem conta", [](TRemessaPagamento& p) { p.Favorecido.Conta.NumeroConta.clear(); }, "Conta bancária do favorecido"},
        {"sem CPF", [](TRemessaPagamento& p) { p.Favorecido.Inscricao = 0; }, "CPF/CNPJ"},
        {"crédito em outro banco",
         [](TRemessaPagamento& p) {
             // An explicit credit in account does not turn into a transfer when the banks differ;
             // only ttConformeConta makes that choice.
             p.TipoTransferencia = ttCreditoConta;
             p.Favorecido.Conta.Banco = 237;
         },
         "mesmo banco"},
        {"tipo desconhecido", [](TRemessaPagamento& p) { p.TipoTransferencia = 9; }, "Tipo de transferência 9"},
        {"sem id", [](TRemessaPagamento& p) { p.IdPagamento = 0; }, "identificação"},
    };
    for (const auto& c : casos) {
        TRemessaPagamento p;
        Preencher(p, 104, 1, 104, ttConformeConta, "10.00");
        c.estragar(p);
        try {
            p.Gerar();
            ADD_FAILURE() << c.nome;
        } catch (const EBancario& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.mensagem();
        }
    }
}

TEST(Pagamento, RetornoDefeituoso) {
    TRemessaPagamentoList itens;
    Preencher(*itens.FactoryRemessaPagamento(), 237, 9, 237, ttConformeConta, "10.00");
    TArquivoPagamento arq;
    arq.Itens = &itens;
    arq.CodigoBanco = "237";
    QStringList l = arq.LinhasRemessa();
    l[0][142] = QLatin1Char('2');
    // Reads into a new list on each call, so the records of one attempt cannot add to the count of
    // the next. Only the count leaves the lambda, because the list ends with it.
    auto ler = [](const QStringList& linhas) {
        TRemessaPagamentoList lidos;
        TArquivoPagamento r;
        r.Itens = &lidos;
        r.CodigoBanco = "237";
        r.Direcao = 1;
        r.LerRetornoDe(linhas.join(QStringLiteral("\n")).toLatin1());
        return lidos.GetCountItems();
    };
    // The unspoiled return is read first, which shows that the refusals below come from the damage
    // made to each copy.
    EXPECT_EQ(ler(l), 1);
    QStringList semTrailer = l;
    // Without the last line the file has no trailer, so it may have been cut short in transit and
    // is refused as a whole.
    semTrailer.removeLast();
    EXPECT_THROW(ler(semTrailer), EArquivoBancario);
    QStringList remessa = l;
    remessa[0][142] = QLatin1Char('1');
    EXPECT_THROW(ler(remessa), EArquivoBancario);
    QStringList idLetras = l;
    // Columns 74 to 93 of the A record carry the payment's identification; letters there cannot be
    // turned back into IdPagamento.
    idLetras[2].replace(73, 20, QStringLiteral("ABC                 "));
    EXPECT_THROW(ler(idLetras), EArquivoBancario);
    EXPECT_THROW(ler({}), EArquivoBancario);
}

TEST(Pagamento, LeiautesPorBanco) {
    for (const char* b : {"001", "033", "104", "237", "341"}) {
        auto op = TFactoryRemessaPagamento::Leiaute(QString::fromLatin1(b));
        ASSERT_FALSE(op->NomesValores().isEmpty()) << b;
        // The 240-column layout comes first in each list, so a caller that takes the first entry
        // gets it.
        EXPECT_TRUE(op->NomesValores().first().endsWith(QStringLiteral("=240"))) << b;
    }
    auto caixa = TFactoryRemessaPagamento::Leiaute("104");
    EXPECT_EQ(caixa->NomesValores().size(), 2);
    caixa->Setar(400);
    // A width not on the list raises EBoleto, whereas a bank without payment layouts is refused by
    // the factory itself with EBancario.
    EXPECT_THROW(caixa->Setar(150), EBoleto);
    EXPECT_THROW(TFactoryRemessaPagamento::Leiaute("748"), EBancario);
}
