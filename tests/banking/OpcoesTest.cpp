/*
 * Checks the option lists that the factory builds for each bank: wallets, document kinds, issue,
 * collection and protest. A list offers its entries as name=number texts, takes a number through
 * Setar, and derives further data from the selected entry. Numbers that a list does not offer, and
 * banks that the factory does not know, must raise EBoleto.
 */
#include "Apoio.h"
#include "Erros.h"
#include "Opcoes.h"

using namespace kiv::banco;

TEST(Opcoes, ListasDeCadaBanco) {
    for (const QString& b : TFactoryBoleto::Bancos()) {
        // release() hands the five lists over to this loop, which deletes each one at its end. The
        // casts give the wallet and kind lists the same pointer type as the others, as the braces
        // need a single type.
        for (auto* lista :
             {static_cast<TOpcoes*>(TFactoryBoleto::Carteira(b).release()), static_cast<TOpcoes*>(TFactoryBoleto::Especie(b).release()),
              TFactoryBoleto::EmissaoBoleto(b).release(), TFactoryBoleto::Cobranca(b).release(), TFactoryBoleto::Protesto(b).release()}) {
            const QStringList nv = lista->NomesValores();
            EXPECT_FALSE(nv.isEmpty()) << b;
            for (const QString& linha : nv) {
                const auto partes = linha.split(QLatin1Char('='));
                // Two parts mean that the name itself holds no equals sign, so a reader can split
                // the text at it.
                EXPECT_EQ(partes.size(), 2) << linha;
                bool ok = false;
                partes.last().toInt(&ok);
                EXPECT_TRUE(ok) << linha;
            }
            delete lista;
        }
        // "Não Protestar" keeps the value 2 for every bank (the configuration clears the days on it)
        EXPECT_TRUE(TFactoryBoleto::Protesto(b)->NomesValores().contains(QStringLiteral("Não Protestar=2"))) << b;
    }
    EXPECT_EQ(TFactoryBoleto::PostagemTitulo()->NomesValores(),
              (QStringList{QStringLiteral("Não Postar=0"), QStringLiteral("Postar título ao pagador=1")}));
}

TEST(Opcoes, CarteiraDaOTipoDeCobranca) {
    auto c = TFactoryBoleto::Carteira("001");
    EXPECT_FALSE(c->TipoCobranca().has_value());  // nothing selected yet
    c->Setar(31);
    EXPECT_EQ(c->TipoCobranca(), std::optional<int>(tcCaucionada));
    c->Setar(17);
    EXPECT_EQ(c->TipoCobranca(), std::optional<int>(tcSimples));
    // A refused number also drops the earlier choice of 17, so a caller that catches the error is
    // left with nothing selected.
    EXPECT_THROW(c->Setar(99), EBoleto);
    EXPECT_FALSE(c->Setado());
}

TEST(Opcoes, CodigoDoBeneficiarioPorCarteira) {
    struct {
        const char* banco;
        const char* codigo;
        int carteira;
        bool aceito;
    } casos[] = {
        {"033", "0740194", 101, true}, {"033", "12345678", 101, false}, {"033", "", 101, false},        {"104", "123456", 1, true},
        {"104", "1234567", 1, false},  {"104", "12-456", 1, true},      {"748", "12345", 1, true},      {"748", "ABCDE", 1, false},
        {"756", "0012345", 1, true},   {"756", "12345678", 1, false},   {"341", "", 109, true},         {"341", "12A", 109, false},
        {"341", "12345", 196, true},   {"341", "", 196, false},         {"341", "123456", 196, false},   // special wallet: client code
        {"237", "4567", 9, true},      {"001", "", 18, true},           {"033", "0740194", 999, false},  // wallet not offered
    };
    // The wallet goes in as an argument, with no Setar before it. The same code can pass or fail
    // by wallet: at bank 341 an empty code is accepted for 109 but not for 196. The last row has a
    // valid code and fails on wallet 999 alone.
    for (const auto& c : casos) {
        auto cart = TFactoryBoleto::Carteira(QString::fromLatin1(c.banco));
        if (c.aceito)
            EXPECT_NO_THROW(cart->ValidarCodigoCedente(QString::fromLatin1(c.codigo), c.carteira)) << c.banco << " " << c.codigo;
        else
            EXPECT_THROW(cart->ValidarCodigoCedente(QString::fromLatin1(c.codigo), c.carteira), EBoleto) << c.banco << " " << c.codigo;
    }
}

TEST(Opcoes, EspecieDocumento) {
    auto e = TFactoryBoleto::Especie("341");
    e->Setar(etRecibo);
    // The short code comes from the bank's own list, so it is asked of the list after Setar and
    // not derived from the constant.
    EXPECT_EQ(e->EspecieDocumento(), QStringLiteral("RC"));
    auto s = TFactoryBoleto::Especie("748");
    s->Setar(etDuplicataMercantil);
    EXPECT_EQ(s->EspecieDocumento(), QStringLiteral("DMI"));
    EXPECT_THROW(TFactoryBoleto::Especie("399"), EBoleto);
    // the first three characters of a lookup text are enough
    EXPECT_NO_THROW(TFactoryBoleto::Carteira("341 - Itaú"));
}
