/*
 * Turns the lists a bank's TBanco object supplies into selectable option objects for the slip
 * configuration. TFactoryBoleto looks the bank up and wraps its list; the caller then picks an
 * entry with Setar, and TipoCobranca and EspecieDocumento answer from that selection.
 */
#include "Opcoes.h"
#include "Banco.h"
#include "Erros.h"

namespace kiv::banco {

QStringList TOpcoes::NomesValores() const {
    QStringList l;
    for (const TOpcao& o : m_itens) l << o.Nome + QLatin1Char('=') + QString::number(o.Valor);
    return l;
}

void TOpcoes::Setar(int valor) {
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        // The first option with the value wins if a list holds it twice.
        if (m_itens[i].Valor == valor) {
            m_atual = i;
            return;
        }
    }
    // The old selection is dropped before raising, so a caller that catches the error finds
    // Setado() false.
    m_atual = -1;
    throw EBoleto(QStringLiteral("%1: valor %2 não está entre as opções do banco.").arg(m_titulo).arg(valor));
}

std::optional<int> TCarteira::TipoCobranca() const {
    const TOpcao* o = Atual();
    return o ? o->TipoCobranca : std::nullopt;
}

// Checks the wallet passed in, not the selected one, so it works before Setar. Membership in the
// list comes first; the bank's own rule for the code runs afterwards.
void TCarteira::ValidarCodigoCedente(const QString& codigoCedente, int carteira) const {
    const TBanco& b = BancoPorCodigo(m_banco);
    bool achou = false;
    for (const TOpcao& o : m_itens) achou = achou || o.Valor == carteira;
    if (!achou) throw EBoleto(QStringLiteral("Carteira %1 não é oferecida pelo banco %2.").arg(carteira).arg(b.Codigo()));
    b.ValidarCodigoCedente(codigoCedente, carteira);
}

QString TEspecie::EspecieDocumento() const {
    const TOpcao* o = Atual();
    return o ? o->Sigla : QString();
}

std::unique_ptr<TCarteira> TFactoryBoleto::Carteira(const QString& banco) {
    const TBanco& b = BancoPorCodigo(banco);
    // Stores the bank's own code rather than the caller's text, because ValidarCodigoCedente looks
    // the bank up again with it.
    return std::make_unique<TCarteira>(b.Codigo(), b.Carteiras());
}

std::unique_ptr<TEspecie> TFactoryBoleto::Especie(const QString& banco) {
    return std::make_unique<TEspecie>(QStringLiteral("Espécie do título"), BancoPorCodigo(banco).Especies());
}

std::unique_ptr<TEmissaoBoleto> TFactoryBoleto::EmissaoBoleto(const QString& banco) {
    return std::make_unique<TOpcoes>(QStringLiteral("Emissão do boleto"), BancoPorCodigo(banco).Emissoes());
}

std::unique_ptr<TCobranca> TFactoryBoleto::Cobranca(const QString& banco) {
    return std::make_unique<TOpcoes>(QStringLiteral("Tipo de cobrança"), BancoPorCodigo(banco).Cobrancas());
}

std::unique_ptr<TProtesto> TFactoryBoleto::Protesto(const QString& banco) {
    return std::make_unique<TOpcoes>(QStringLiteral("Protesto"), BancoPorCodigo(banco).Protestos());
}

// Needs no bank: these two options are the same for all.
std::unique_ptr<TPostagemTitulo> TFactoryBoleto::PostagemTitulo() {
    return std::make_unique<TOpcoes>(
        QStringLiteral("Postagem do título"),
        QList<TOpcao>{{QStringLiteral("Não Postar"), ptNaoPostar, {}, {}}, {QStringLiteral("Postar título ao pagador"), ptPostar, {}, {}}});
}

QStringList TFactoryBoleto::Bancos() {
    return {QStringLiteral("001"), QStringLiteral("033"), QStringLiteral("104"), QStringLiteral("237"),
            QStringLiteral("341"), QStringLiteral("748"), QStringLiteral("756")};
}

}  // namespace kiv::banco
