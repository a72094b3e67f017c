#pragma once
// The framework configuration: the program's INI settings file (the one the database
// services read), the product line, the host's module number and set, the test mode
// and the program's folder.

#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>

// The product family's module numbers.
enum TnModulo { nModDuz = 50, nModYst = 51, nModKiv = 52, nModBok = 53 };

// A set of module numbers; from numbers or from a declaration text "nKiv;nDuz".
class TnConjuntoModulos {
public:
    TnConjuntoModulos() = default;
    TnConjuntoModulos(std::initializer_list<int> m) : m_(m) {}
    // "nKiv;nDuz" -> {52, 50}; also plain numbers ("52;53"). An unknown prefix raises.
    static TnConjuntoModulos DeTexto(const QString& texto);
    bool Contem(int modulo) const { return m_.contains(modulo); }
    bool Intersecta(const TnConjuntoModulos& o) const { return m_.intersects(o.m_); }
    bool Vazio() const { return m_.isEmpty(); }
    const QSet<int>& Numeros() const { return m_; }
    friend bool operator==(const TnConjuntoModulos&, const TnConjuntoModulos&) = default;

private:
    QSet<int> m_;
};

class TnConfiguracao {
public:
    // The settings file (KIV_CONFIG or nKiv.ini in the user's configuration folder).
    std::unique_ptr<QSettings> Abrir() const;
    QVariant Ler(const QString& secao, const QString& chave, const QVariant& padrao = {}) const;
    void Gravar(const QString& secao, const QString& chave, const QVariant& valor) const;
    // Reads a key and writes its default when it is missing.
    QString LerOuGravar(const QString& secao, const QString& chave, const QString& padrao) const;

    // "[Configuracao] SemDevExpress", true by default.
    bool SemDevExpress() const;
    // "[Produto] Linha", 2 by default.
    int Produto() const;
    // The folder of the running program (where module libraries are found).
    QString PastaPrograma() const;
    void DefinirPastaPrograma(const QString& pasta) { pastaPrograma_ = pasta; }

    // Host module number (52 in this program) and the host's module set.
    int ModuloAtual = nModKiv;
    TnConjuntoModulos ModulosHost{nModKiv, nModDuz};

    // The test mode: "[Configuracao] ModoTeste=1" or set by the test harness.
    bool ModoTeste() const;
    // The harness forces it on or off; nothing returns to the setting.
    void DefinirModoTeste(std::optional<bool> ligado) { modoTeste_ = ligado; }

private:
    QString pastaPrograma_;
    std::optional<bool> modoTeste_;
};

namespace Nutilconfig {
TnConfiguracao& nConfig();
}
namespace Nutil {
int PegarProduto();
bool ModoTeste();
}  // namespace Nutil
namespace Nutilpersonal {
int PegarModuloAtual();
}
