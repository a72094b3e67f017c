#pragma once
// Option lists per bank (wallet, document kind, issuing, collection type,
// protest, posting), as the slip configuration offers them.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kiv::banco {

struct TOpcao {
    QString Nome;                     // label shown
    int Valor = 0;                    // value stored
    std::optional<int> TipoCobranca;  // wallets: the collection type they imply
    QString Sigla;                    // document kinds: the label printed on the slip
};

class TOpcoes {
public:
    explicit TOpcoes(QString titulo, QList<TOpcao> itens) : m_titulo(std::move(titulo)), m_itens(std::move(itens)) {}
    virtual ~TOpcoes() = default;
    // The combo lines "label=value".
    QStringList NomesValores() const;
    // Selects the option with that stored value; raises EBoleto when the
    // bank offers no such option.
    void Setar(int valor);
    bool Setado() const { return m_atual >= 0; }
    const TOpcao* Atual() const { return m_atual >= 0 ? &m_itens[m_atual] : nullptr; }
    const QList<TOpcao>& Itens() const { return m_itens; }

protected:
    QString m_titulo;
    QList<TOpcao> m_itens;
    qsizetype m_atual = -1;
};

class TCarteira : public TOpcoes {
public:
    TCarteira(QString banco, QList<TOpcao> itens) : TOpcoes(QStringLiteral("Carteira"), std::move(itens)), m_banco(std::move(banco)) {}
    // The collection type of the selected wallet (none when no wallet is
    // selected or the wallet implies none).
    std::optional<int> TipoCobranca() const;
    // Raises EBoleto when the beneficiary code does not suit the wallet.
    void ValidarCodigoCedente(const QString& codigoCedente, int carteira) const;

private:
    QString m_banco;
};

class TEspecie : public TOpcoes {
public:
    using TOpcoes::TOpcoes;
    // The selected kind's label as the bank prints it ("DM", "RC"...).
    QString EspecieDocumento() const;
};

using TEmissaoBoleto = TOpcoes;
using TCobranca = TOpcoes;
using TProtesto = TOpcoes;
using TPostagemTitulo = TOpcoes;

class TFactoryBoleto {
public:
    // Each takes the first three characters of the bank code ("001", "341"...)
    // and raises EBoleto for a bank the slip services do not support.
    static std::unique_ptr<TCarteira> Carteira(const QString& banco);
    static std::unique_ptr<TEspecie> Especie(const QString& banco);
    static std::unique_ptr<TEmissaoBoleto> EmissaoBoleto(const QString& banco);
    static std::unique_ptr<TCobranca> Cobranca(const QString& banco);
    static std::unique_ptr<TProtesto> Protesto(const QString& banco);
    static std::unique_ptr<TPostagemTitulo> PostagemTitulo();
    // The banks with slip rules, three digits each.
    static QStringList Bancos();
};

}  // namespace kiv::banco
