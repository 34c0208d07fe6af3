// O caminho ZIP do TRestaurador: abrir, escolher entradas e destino e avisar; entrada
// a entrada e as pastas, o laço de restauração (LacoDeRestauracao.cpp) sobre a
// fonte do ZIP.
#include <optional>

#include "app/FonteDeBackupZip.h"
#include "app/Restaurador.h"
#include "app/RestauradorSelecao.h"
#include "dialogs/AdaptadorZip.h"
#include "dialogs/Relogio.h"
#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Confinamento.h"
#include "zip/ZipFile.h"

namespace {

WideString EntreAspas(const WideString& s) {
    return u"\"" + s + u"\"";
}

WideString TextoNaoExiste(const WideString& nome) {
    return u"O arquivo " + EntreAspas(nome) + W(" não existe.");
}

// Ten minutes as a fraction of a day of 1440 minutes, about 0.00694.
constexpr double kDezMinutos = 10.0 / 1440.0;

// As entradas escolhidas, o tamanho delas e se é tudo.
struct TEscolhaDoZip {
    TFonteDeBackupZip::TEscolhidas escolhidas;
    int64_t tamanho = 0;
    bool restaurarTodos = false;
};

// O diálogo de seleção sobre o diretório do ZIP; nullopt: cancelado (registrado).
std::optional<TEscolhaDoZip> EscolheDoZip(TInteracao& porta, TResumoRestauracao& resumo,
                                          TZIPFile& zip, const WideString& arquivoZIP) {
    int64_t filesCount = 0, filesSize = 0;
    // The two totals passed here go on to the tree dialog, so the directory is read before
    // EscolheArquivos. lista stays in use until the end, where EntradasZipEscolhidas needs it to
    // turn the selection back into ZIP entries.
    const TListaZIPEntry& lista = zip.ZIPDirectory(filesCount, filesSize, _OnlyFiles);
    const TListaDeEntradas entradas = EntradasDoZip(lista);
    std::optional<TSelecaoDeArquivos> selecao;
    try {
        selecao = EscolheArquivos(porta, entradas, TOrigemDasEntradas::Zip,
                                  zip.PodeConterDuplicados(), arquivoZIP, filesCount, filesSize);
    } catch (const EUserCancel&) {
        // A cancellation while the tree is being built arrives as an exception, not as an empty
        // result. It is caught here so that RestauraBackup sees nullopt in both cases.
        resumo.Registra(TDesfecho::Cancelado);
        return std::nullopt;
    }
    if (!selecao) {
        resumo.Registra(TDesfecho::Cancelado);
        zip.EndExtracting();
        return std::nullopt;
    }
    return TEscolhaDoZip{EntradasZipEscolhidas(*selecao, entradas, lista), selecao->tamanho,
                         selecao->restaurarTodos};
}

// A ordem em que o motor vai receber as entradas.
void AnunciaOrdem(TZIPFile& zip, const TFonteDeBackupZip::TEscolhidas& escolhidas) {
    std::vector<const TCentralDirectoryEntry*> ordem;
    ordem.reserve(escolhidas.size());
    for (const auto& escolhida : escolhidas) {
        // An entry without a second still gets its slot, as null, so that position k here matches
        // position k of escolhidas, the same list the source is built from.
        ordem.push_back(escolhida.second ? escolhida.second->pCentralDir : nullptr);
    }
    zip.AnunciaOrdem(std::move(ordem));
}

}  // namespace

// Opens the ZIP in two steps, construction and BeginExtracting. A failure in either one is
// recorded in pResumo, shown to the user in the cases that have a text of their own, and rethrown,
// so the pointer returned is never null. When BeginExtracting throws, the unique_ptr frees the
// object already built.
std::unique_ptr<TZIPFile> TRestaurador::CriaZipFile(const WideString& nomeArquivoZIP, bool backupBD,
                                                    TTipoDoItem tipoBackup) {
    std::unique_ptr<TZIPFile> zip;
    try {
        zip = std::make_unique<TZIPFile>(nomeArquivoZIP, porta);
    } catch (const EFileExists&) {
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::NaoExiste);
        porta.ExibeErro(TextoNaoExiste(nomeArquivoZIP));
        throw;
    } catch (const EFileOpen&) {
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::NaoAbre);
        porta.ExibeErro(W("Não foi possível abrir ") + EntreAspas(nomeArquivoZIP) + u".");
        throw;
    } catch (...) {
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::Outra);
        throw;
    }
    try {
        zip->BeginExtracting();
    } catch (const EUserCancel&) {
        // A cancellation is recorded under its own value and shows no error message, since the
        // user asked for it.
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::Cancelada);
        throw;
    } catch (const EFileExists&) {
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::NaoExiste);
        porta.ExibeErro(TextoNaoExiste(nomeArquivoZIP));
        throw;
    } catch (const EDCL& e) {
        // EDCLExplode e EDCLEOD (os outros EDCL não saem da leitura do diretório).
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::NaoEhDoProduto);
        porta.ExibeErro(u"O arquivo " + EntreAspas(nomeArquivoZIP) +
                        W(" não foi gerado pelo K.A.P Backup, ou está corrompido."));
        throw;
    } catch (const EFileRead&) {
        // The constructor has already succeeded by now, so a read error at this point is reported
        // like unreadable content, with the same outcome and text as EDCL.
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::NaoEhDoProduto);
        porta.ExibeErro(u"O arquivo " + EntreAspas(nomeArquivoZIP) +
                        W(" não foi gerado pelo K.A.P Backup, ou está corrompido."));
        throw;
    } catch (...) {
        pResumo.RegistraAbertura(TResumoRestauracao::Abertura::Outra);
        throw;
    }
    return zip;
}

// Runs a whole ZIP restoration: open, choose entries, choose the destination, confine it, get the
// password, then hand the entries to RestauraEntradas. True is returned only when the loop ends as
// Completo. A failed opening or a cancelled choice returns false; an exception after the opening
// goes through limpeza and on to the caller.
bool TRestaurador::RestauraBackup(TTipoDoItem tipoBackup, bool servidorRede,
                                  const WideString& nomeServidor, const WideString& arquivoZIP,
                                  bool backupBD, const std::vector<WideString>* arquivosARest,
                                  int64_t tamSelInteligente) {
    // Cleared before the opening, because a ZIP that fails to open returns early and would leave
    // the value of an earlier run.
    restauracao.restaurandoACL = false;
    bool simParaTodos = false, sucesso = false;
    // Must precede CriaZipFile, which writes the outcome of the opening into pResumo.
    pResumo = TResumoRestauracao();

    std::unique_ptr<TZIPFile> zip;
    try {
        zip = CriaZipFile(arquivoZIP, false, tipoBackup);
    } catch (...) {
        return false;  // a mensagem já foi mostrada
    }
    restauracao.restaurandoACL = zip->BackupACL();
    // This follows what the ZIP holds and is not touched again here, while restaurandoACL is set
    // once more below from the user's answer.
    restauracao.naoUsarBackupWrite = !restauracao.restaurandoACL;
    zip->DefineSaidas(*pSaidas);
    zip->DefineAoFalharPasta(AnotaPasta());

    // Limpeza: janela fechada e aviso final (um arquivo pela metade já foi apagado
    // pelo motor).
    auto limpeza = [&] {
        FechaProgresso();
        if (zip) {
            // Has to be read before zip.reset() destroys the object it comes from, and before the
            // outcome goes to the log, so that pResumo is filled by then.
            pResumo.naoSobrescritos = zip->NaoSobrescritos();
        }
        zip.reset();
        RegistraDesfechoNoLog();
        if (sucesso) {
            AvisoFinal(TextoFinal(W("Restauração realizada com êxito.")), true, kDezMinutos);
        }
    };

    try {
        const auto escolha = EscolheDoZip(porta, pResumo, *zip, arquivoZIP);
        if (!escolha) {
            limpeza();
            return false;
        }
        // The second argument hides the ACL option when the ZIP carries no ACLs.
        const auto destinoEscolhido = Destino(zip->PathCompleto(), !zip->BackupACL());
        if (!destinoEscolhido) {
            pResumo.Registra(TDesfecho::Cancelado);
            limpeza();
            return false;
        }
        const TDestinoDaRestauracao destino{
            destinoEscolhido->destino, destinoEscolhido->restaurarPastas, escolha->restaurarTodos,
            destinoEscolhido->restaurarACL};
        // Até o fim, a fase das pastas inclusive: nada abaixo do destino passa por um
        // link. Sem nada gravado no destino (o teste), não há o que confinar.
        std::optional<plataforma::ConfinamentoDoDestino> confinamento;
        if (GravaNoDestino()) {
            confinamento.emplace(destino.destino);
        }
        restauracao.restaurandoACL = destino.restaurarACL;

        // The user is asked just when the ZIP needs a password and none is set yet; one that was
        // already supplied skips the question.
        if (zip->TemSenha() && zip->Senha().empty()) {
            zip->SetSenha(RetornaSenha());
        }
        AnunciaOrdem(*zip, escolha->escolhidas);
        CreateProgressForm(WideString(), escolha->tamanho,
                           static_cast<int64_t>(escolha->escolhidas.size()), false);
        TFonteDeBackupZip fonte(*zip, escolha->escolhidas, arquivoZIP);
        const TFimDoLaco fim = RestauraEntradas(fonte, destino, simParaTodos);
        // Parou leaves at once, like a cancelled choice. The other endings go on to EndExtracting,
        // but of those only Completo counts as success and brings the final notice.
        if (fim == TFimDoLaco::Parou) {
            limpeza();
            return false;
        }
        sucesso = fim == TFimDoLaco::Completo;
        zip->EndExtracting();
    } catch (...) {
        limpeza();
        throw;
    }
    // Placed outside the try, so that an exception raised here is not followed by a second cleanup
    // in the catch.
    limpeza();
    return sucesso;
}
