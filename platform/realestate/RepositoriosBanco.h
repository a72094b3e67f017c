#pragma once
// The repositories of the receipt domain over the database. Every writer writes its rows
// as one unit: inside the caller's transaction when one is open, else in one of its own.
#include "Repositorios.h"

#include "Nutildb.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

// The lease terms of a CONTRATOLOCACAO row (its columns selected by name).
TTermosLocacao LerTermosLocacao(const kiv::db::TnSQLQuery& q);
// The calculated events of a contract (CONTRATOEVENTOCALC), in code order.
std::vector<TEventoCalculado> EventosCalculadosDoContrato(kiv::db::TnDMConexao& con, int codigoEscrit, int codigoContrato);

// What a run over many properties of one company reads once instead of once per property (and
// again for the property's own load): the owner links in force of every property, the calculated
// events of every contract. Read when built; answers exactly what the per-property reads answer.
class TLeiturasDaEmpresa {
public:
    TLeiturasDaEmpresa(kiv::db::TnDMConexao& con, int codigoEscrit);
    int CodigoEscrit() const { return escrit_; }
    // The rows LocacaoSql::ProprietariosVigentes answers for the property (same columns and order).
    std::unique_ptr<kiv::db::TnSQLQuery> Proprietarios(int codigoImovel) const;
    // What EventosCalculadosDoContrato answers for the contract.
    std::vector<TEventoCalculado> EventosCalculados(int codigoContrato) const;

private:
    int escrit_;
    std::vector<kiv::db::Coluna> colunasProprietarios_;
    std::map<int, std::vector<std::vector<QVariant>>> proprietarios_;
    std::map<int, std::vector<TEventoCalculado>> eventos_;
};

// What a monthly receipt is built from (see Carregar).
class TDadosReciboRepBanco : public IDadosReciboRep {
public:
    explicit TDadosReciboRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}
    // - company configuration (EMPRESACONFIGURACAO): standard events and rates;
    // - the amendment in force: of the property's contracts not terminated before the
    //   competence, the amendment (CONTRATOLOCACAO) whose validity touches the month, the
    //   latest start first; the validity start is the earliest of the same contract's
    //   amendments that touch the month, so a mid-month amendment does not make the month partial;
    // - tenant (CONTRATO.CODIGOPESSOAFIN) with its registration kind; the termination date
    //   of a terminated contract ends the validity;
    // - owners: open links of kind 1 of IMOVELPESSOA, in person order;
    // - contract configuration (CONTRATOCONFIGURACAO): dates and the IRRF flag; a vacant
    //   property uses its latest contract's configuration, or day 10 of the month without one;
    // - variable entries of the month (LCTOFIXO) not yet consumed and not meant for a separate
    //   receipt; programmed entries (LCTOPROGRAMADO) of the property; incidences of every event.
    // The company's configuration and the events' incidences are read once per company by each
    // object (one object serves one run over many properties).
    TDadosRecibo Carregar(const TReferencia& referencia) override;
    // Owners and calculated events of the properties of `leituras`'s company taken from it
    // (null: read per property). `leituras` outlives the use.
    void UsarLeituras(const TLeiturasDaEmpresa* leituras) { leituras_ = leituras; }

private:
    struct TEmpresaLida {
        int codigoEscrit = 0;
        kiv::Decimal6 taxaMultaPadrao, taxaJurosPadrao;
        TEventosEmpresa eventos;
    };
    void carregarEmpresa(TDadosRecibo& d);
    int carregarTermos(TDadosRecibo& d);  // answers the contract whose configuration applies
    void carregarConfiguracao(TDadosRecibo& d, int codigoContrato);
    void carregarProprietarios(TDadosRecibo& d);
    void carregarVariaveis(TDadosRecibo& d);
    void carregarProgramados(TDadosRecibo& d);
    void carregarEventosCalculados(TDadosRecibo& d);
    void carregarIncidencias(TDadosRecibo& d);
    kiv::db::TnDMConexao& con_;
    std::optional<TEmpresaLida> empresa_;
    const TLeiturasDaEmpresa* leituras_ = nullptr;
    std::optional<std::map<int, TIncidenciaEvento>> incidencias_;
};

class TReciboRepBanco : public IReciboRep {
public:
    explicit TReciboRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}
    // An ordinary (not termination, not isolated-expenses) receipt of the property and competence for the amendment;
    // for a vacant property (contract 0) one without contract.
    bool ExisteRecibo(const TReferencia& referencia, int codigoContrato, int codigoContratoLocacao) override;
    // CODIGORECIBO from G_RECIBO; RECIBO (RECIBOISOLADO from the carrier), its RECIBOEVENTO rows (SEQ per person) and
    // CODIGORECIBO of the consumed variable entries. An entry consumed meanwhile by
    // another receipt is refused.
    void Salvar(TRecibo& recibo, const std::vector<int>& seqVariaveisConsumidos) override;
    // LCTSYS of the receipts written: "1" for the monthly generation.
    bool lancamentoSistema = true;

private:
    kiv::db::TnDMConexao& con_;
};

// The ordinary receipts of a company's competence read at once: what TReciboRepBanco::ExisteRecibo
// answers for each property, for a run over many properties.
class TRecibosDoMes {
public:
    TRecibosDoMes(kiv::db::TnDMConexao& con, int codigoEscrit, QDate competencia);
    // As ExisteRecibo(referencia of the property and competence, contrato, locacao).
    bool Existe(int codigoImovel, int codigoContrato, int codigoContratoLocacao) const;

private:
    std::set<std::tuple<int, int, int>> recibos_;  // property, contract and amendment (-1 for NULL)
};

class TIrrfRepBanco : public IIrrfRep {
public:
    TIrrfRepBanco(int codigoEscrit, kiv::db::TnDMConexao& con) : escrit_(codigoEscrit), con_(con) {}
    TIrrf UltimaTabela() override;
    // The table in force for a competence: the highest MESANO not after it (highest code on a tie).
    TIrrf TabelaVigente(QDate competencia);

private:
    TIrrf carregar(const QString& condicao, const kiv::db::Parametros& p);
    int escrit_;
    kiv::db::TnDMConexao& con_;
};

class TRepasseRepBanco : public IRepasseRep {
public:
    explicit TRepasseRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}
    std::vector<TBaixaTitulo> BaixasDosTitulos(int codigoEscrit, const std::vector<int>& titulos) override;
    void GravarVinculos(int codigoEscrit, const std::vector<TVinculoRepasse>& vinculos) override;
    // With the remittance's account and item, and the payout date.
    void GravarVinculos(int codigoEscrit, const std::vector<TVinculoRepasse>& vinculos, int codigoContaBanc, int seqRemessaDetalhe,
                        QDate data);
    int DesfazerRepasse(int codigoEscrit, TMarcadorRepasse tipo, int codigoRepasse) override;
    // A remittance's links: of one item (seq > 0) or all items, of one title (titulo > 0) or all.
    int DesfazerRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa, int seqRemessaDetalhe, int titulo);

private:
    int desfazer(const QString& condicao, const kiv::db::Parametros& p);
    kiv::db::TnDMConexao& con_;
};
