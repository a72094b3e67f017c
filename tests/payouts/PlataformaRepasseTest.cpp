// The platform pieces of the payouts: a payout of several cheques in the title writer and its
// cancellation, and the kinds of the posting's messages in a module's list.
#include "AmbienteRepasse.h"

#include "MensagensIntegracao.h"
#include "RepositorioCheques.h"

using namespace teste;

namespace {

// Writes payouts through the title writer, reads the tables back as pipe-joined text, and cancels
// a payout by one of its cheques. The fixture builds cheques and titles in memory; the writer
// stores them and puts the new cheque codes back into the same list, so links and cancellation can
// be checked only after the write. Refused payouts must leave the tables empty. The message test
// stands apart: it needs neither the fixture nor a database.
class PlataformaRepasse : public AmbienteRepasse {
protected:
    TCheque Cheque(int numero, const char* valor, std::vector<int> titulos = {}) {
        TCheque c(1, 1, 1);
        c.CodigoContaBanc = 1;
        c.NumeroCheque = numero;
        c.Valor = M(valor);
        c.DataEmissao = D(20, 4, 2026);
        c.TipoCheque = 0;
        c.Titulos = std::move(titulos);
        return c;
    }
    std::vector<TTitulo> Titulos(std::initializer_list<int> codigos) {
        std::vector<TTitulo> ts;
        for (int c : codigos) {
            TTitulo t;
            t.codigoEscrit = 1;
            t.codigoTitulo = c;
            t.codigoPessoa = 10;
            ts.push_back(t);
        }
        return ts;
    }
};

TEST_F(PlataformaRepasse, VariosChequesDeUmRepasseMarcamCadaBaixaUmaVezECanceladosJuntos) {
    Dono(10, 78, 4);
    TituloDono(2000, 10, 78, "1000.00");
    auto ts = Titulos({tituloDono_, 2000});
    // Titles of 1360.00 and 1000.00 make 2360.00, as do the cheques: 1860.00 covers the first
    // title and 500.00 of title 2000, and cheque 6 pays the other 500.00.
    std::vector<TCheque> cs{Cheque(5, "1860.00", {tituloDono_, 2000}), Cheque(6, "500.00", {2000})};
    {
        // The inner block ends this transaction before the cancellation opens its own.
        kiv::db::EscopoTransacao tr(con());
        TServicoBaixaRecibo(con()).GravarTitulo(ts, cs);
        tr.Confirmar();
    }
    // Read after the write, because Cheque() does not set CodigoCheque.
    const QString c1 = QString::number(cs[0].CodigoCheque), c2 = QString::number(cs[1].CodigoCheque);
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCHEQUE, CODIGOTITULO FROM TITULOSCHEQUE ORDER BY 1, 2")),
              (QStringList{c1 + QStringLiteral("|%1").arg(tituloDono_), c1 + QStringLiteral("|2000"), c2 + QStringLiteral("|2000")}));
    // Both rows carry the first cheque's code, which is what ties the cheques into one payout.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCHEQUEREPASSE, TIPOCHEQUE FROM YSTCHEQUE ORDER BY CODIGOCHEQUE")),
              (QStringList{c1 + QStringLiteral("|0"), c1 + QStringLiteral("|0")}));
    // Title 2000 is on two cheques but has a single settlement row here, pointing to the first
    // cheque.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, CODIGOREPASSE FROM TITULOSBAIXAREPASSE ORDER BY 1")),
              (QStringList{QStringLiteral("%1|").arg(tituloDono_) + c1, QStringLiteral("2000|") + c1}));
    EXPECT_EQ(TChequeRepBanco(con()).ChequesDoRepasse(1, cs[1].CodigoCheque), (std::vector<int>{cs[0].CodigoCheque, cs[1].CodigoCheque}));

    kiv::db::EscopoTransacao tr(con());
    // Cancelling through the second cheque takes the first one with it, so the group need not be
    // entered by its head.
    EXPECT_EQ(TTiulosBaixa(con()).CancelarCheque(1, cs[1].CodigoCheque), 2);
    tr.Confirmar();
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE PAGADORTITULO IS NOT NULL")), 0);
}

TEST_F(PlataformaRepasse, ChequesRecusadosNaoGravamNada) {
    struct Caso {
        const char* nome;
        std::vector<TCheque> cheques;
        const char* mensagem;
    };
    // The amounts of the first two cases add up to the title's 1360.00, so the repeated number or
    // the foreign title is what gets refused.
    const std::vector<Caso> casos{
        {"número repetido no repasse", {Cheque(5, "1000.00"), Cheque(5, "360.00")}, "O cheque número 5 já foi emitido na conta 1."},
        {"título fora do repasse", {Cheque(5, "1360.00", {999})}, "O título 999 do cheque número 5 não está entre os títulos do repasse."},
        {"sem cheque", {}, "Informe um cheque para os títulos a repassar."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto ts = Titulos({tituloDono_});
        // A copy, because the writer fills codes into the list it receives and the case table is
        // const.
        auto cs = c.cheques;
        EsperarRecusa([&] { TServicoBaixaRecibo(con()).GravarTitulo(ts, cs); }, c.mensagem);
        EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 0);
        EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXAREPASSE")), 0);
    }
}

TEST(MensagensIntegracao, TiposMapeadosPeloNomeNaListaDoModulo) {
    TnListaMensagens lista;
    // An earlier message shows that copying replaces the list: the count below is 3, not 4.
    lista.Msg(ntMsgAviso, QStringLiteral("anterior"));
    const bool alguma = CopiarMensagens({{QStringLiteral("e"), TTipoMensagem::Erro},
                                         {QStringLiteral("a"), TTipoMensagem::Aviso},
                                         {QStringLiteral("i"), TTipoMensagem::Informacao}},
                                        lista);
    EXPECT_TRUE(alguma);
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista[0].tipo, ntMsgErro);
    EXPECT_EQ(lista[1].tipo, ntMsgAviso);
    EXPECT_EQ(lista[2].tipo, ntMsgInformacao);
    EXPECT_EQ(lista[2].texto, QStringLiteral("i"));
    // With nothing to copy the answer is false, yet the old messages are still cleared.
    EXPECT_FALSE(CopiarMensagens({}, lista));
    EXPECT_EQ(lista.Count(), 0);
}

}  // namespace
