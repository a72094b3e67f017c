#pragma once
// Common base of the per-bank rules: slip (our-number, free field), option
// lists and collection files. One subclass per bank (Banco001.cpp ...).
#include "Boleto.h"
#include "Leiaute.h"
#include "Opcoes.h"
#include <QHash>
#include <functional>

namespace kiv::banco {

// Collection file layouts.
enum TLeiauteCobranca { lcCnab240 = 240, lcCnab400 = 400 };

// What a remittance needs besides the slips.
struct TContextoRemessa {
    QDateTime geracao = QDateTime::currentDateTime();
    int sequencial = 1;        // file sequence (NSA)
    QString variacaoCarteira;  // bank 001
};

class TBanco {
public:
    virtual ~TBanco() = default;

    virtual QString Codigo() const = 0;  // "001"
    virtual QString Digito() const = 0;  // "9"
    virtual QString Nome() const = 0;    // "Banco do Brasil S.A."
    QString CodigoComDigito() const { return Codigo() + QLatin1Char('-') + Digito(); }

    virtual QList<TOpcao> Carteiras() const = 0;
    virtual QList<TOpcao> Especies() const;
    virtual QList<TOpcao> Emissoes() const;
    virtual QList<TOpcao> Cobrancas() const;
    virtual QList<TOpcao> Protestos() const;
    // Raises EBoleto when the code does not suit the wallet.
    virtual void ValidarCodigoCedente(const QString& codigo, int carteira) const = 0;

    // Completes the slip: our-number digit, free field, bar code, line.
    void Gerar(TBoleto& b) const;

    // Collection files.
    virtual QList<int> LeiautesCobranca() const = 0;
    // The layout meant by a remittance selector (see docs/banking.md).
    virtual int LeiauteRemessa(int seletor) const;
    virtual QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const = 0;
    // Reads a return whose lines are already padded to the layout width.
    virtual void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const = 0;
    // Record tables of a layout (remittance or return), for the checker.
    virtual const TLeiaute* Leiaute(int leiaute, bool remessa) const = 0;

    // Code of a document kind in the files of a layout.
    virtual QString CodigoEspecie(int especie, int leiaute) const;

protected:
    // Fills campo livre, nosso número digit and the printed fields.
    virtual void GerarCampoLivre(TBoleto& b) const = 0;
    // Checks the members every slip needs.
    void ValidarComum(const TBoleto& b) const;
    void ValidarCarteira(int carteira) const;
    static QString Numero(const QString& texto, int tamanho, const QString& nomeCampo);  // digits, zero-padded, raises when longer
    // The digits of a beneficiary code as people write it ("12.345-6"); empty
    // when it holds anything but digits, dots and dashes.
    static QString DigitosDoCodigo(const QString& codigo);
};

// The bank for a code ("1", "001", "341 - Itaú" all work: the first three
// characters or the number). Raises EBoleto for an unknown bank.
const TBanco& BancoPorCodigo(QStringView codigo);
QString NormalizarCodigoBanco(QStringView codigo);  // "1" -> "001"; "" when not a number

// Shared pieces of the FEBRABAN CNAB 240 collection layout (banks 001, 104, 756).
struct TVariacao240 {
    QString versaoArquivo;  // "084"...
    QString versaoLote;
    // fills the bank's own fields of the file/batch header and segment P
    std::function<void(TLinha&, const TBoleto&, const TContextoRemessa&)> headerArquivo;
    std::function<void(TLinha&, const TBoleto&, const TContextoRemessa&)> headerLote;
    std::function<void(TLinha&, const TBoleto&)> segmentoP;
};
QStringList GerarRemessa240(const TBanco& banco, const TLeiaute& leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx,
                            const TVariacao240& variacao);
// Reads T/U pairs; `ajustar` turns the file's our-number into the slip's.
void LerRetorno240(const TBanco& banco, const TLeiaute& leiaute, const QStringList& linhas, TBoletoList& saida,
                   const std::function<void(TBoleto&, const TLeitorLinha& t)>& ajustar, const QHash<QString, QString>& ocorrencias,
                   const QStringList& liquidacoes);
// Reads CNAB 400 returns whose details are identified by the layout.
void LerRetorno400(const TBanco& banco, const TLeiaute& leiaute, const QStringList& linhas, TBoletoList& saida,
                   const std::function<void(TBoleto&, const TLeitorLinha& d)>& ajustar, const QHash<QString, QString>& ocorrencias,
                   const QStringList& liquidacoes);
// Common occurrence texts of the CNAB 240 collection return.
const QHash<QString, QString>& Ocorrencias240();

// Trims leading zeros ("00000011" -> "11", "0000" -> "0").
QString SemZerosEsquerda(const QString& s);

}  // namespace kiv::banco
