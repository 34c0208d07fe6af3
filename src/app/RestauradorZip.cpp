// O caminho ZIP do TRestaurador: abrir, escolher, restaurar entrada a entrada,
// criar as pastas e avisar.
#include <optional>

#include "app/Restaurador.h"
#include "app/RestauradorSelecao.h"
#include "dialogs/AdaptadorZip.h"
#include "dialogs/Relogio.h"
#include "foundation/Aritmetica.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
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

constexpr double kDezMinutos = 10.0 / 1440.0;

}  // namespace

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

bool TRestaurador::RestauraBackup(TTipoDoItem tipoBackup, bool servidorRede,
                                  const WideString& nomeServidor, const WideString& arquivoZIP,
                                  bool backupBD, const std::vector<WideString>* arquivosARest,
                                  int64_t tamSelInteligente) {
    restauracao.restaurandoACL = false;
    bool simParaTodos = false, sucesso = false, continuar = true;
    pResumo = TResumoRestauracao();

    std::unique_ptr<TZIPFile> zip;
    try {
        zip = CriaZipFile(arquivoZIP, false, tipoBackup);
    } catch (...) {
        return false;  // a mensagem já foi mostrada
    }
    restauracao.restaurandoACL = zip->BackupACL();
    restauracao.naoUsarBackupWrite = !restauracao.restaurandoACL;
    zip->DefineSaidas(*pSaidas);
    zip->DefineAoFalharPasta(AnotaPasta());

    WideString arquivoSendoRestaurado;
    // Limpeza: janela fechada e aviso final (um arquivo pela metade já foi apagado
    // pelo motor).
    auto limpeza = [&] {
        FechaProgresso();
        if (zip) {
            pResumo.naoSobrescritos = zip->NaoSobrescritos();
        }
        zip.reset();
        RegistraDesfechoNoLog();
        if (sucesso) {
            AvisoFinal(TextoDoAvisoFinal(pResumo, W("Restauração realizada com êxito.")), true,
                       kDezMinutos);
        }
    };

    try {
        // Escolha das entradas.
        int64_t filesCount = 0, filesSize = 0;
        const TListaZIPEntry& lista = zip->ZIPDirectory(filesCount, filesSize, _OnlyFiles);
        const TListaDeEntradas entradas = EntradasDoZip(lista);
        std::optional<TSelecaoDeArquivos> selecao;
        try {
            selecao =
                EscolheArquivos(porta, entradas, TOrigemDasEntradas::Zip,
                                zip->PodeConterDuplicados(), arquivoZIP, filesCount, filesSize);
        } catch (const EUserCancel&) {
            pResumo.Registra(TDesfecho::Cancelado);
            limpeza();
            return false;
        }
        if (!selecao) {
            pResumo.Registra(TDesfecho::Cancelado);
            zip->EndExtracting();
            limpeza();
            return false;
        }
        const auto escolhidas = EntradasZipEscolhidas(*selecao, entradas, lista);
        const int64_t tamanhoSelecionado = selecao->tamanho;
        const bool restaurarTodos = selecao->restaurarTodos;

        // Destino.
        const auto destinoEscolhido = EscolheDestino(porta, zip->PathCompleto(), !zip->BackupACL());
        if (!destinoEscolhido) {
            pResumo.Registra(TDesfecho::Cancelado);
            limpeza();
            return false;
        }
        const WideString destino = destinoEscolhido->destino;
        // Até o fim, a fase das pastas inclusive: nada abaixo do destino passa por um
        // link. Sem nada gravado no destino (o teste), não há o que confinar.
        std::optional<plataforma::ConfinamentoDoDestino> confinamento;
        if (GravaNoDestino()) {
            confinamento.emplace(destino);
        }
        const bool restaurarPastas = destinoEscolhido->restaurarPastas;
        restauracao.restaurandoACL = destinoEscolhido->restaurarACL;

        // Senha.
        if (zip->TemSenha() && zip->Senha().empty()) {
            zip->SetSenha(RetornaSenha());
        }
        std::vector<const TCentralDirectoryEntry*> ordem;
        ordem.reserve(escolhidas.size());
        for (const auto& escolhida : escolhidas) {
            ordem.push_back(escolhida.second ? escolhida.second->pCentralDir : nullptr);
        }
        zip->AnunciaOrdem(std::move(ordem));

        CreateProgressForm(WideString(), tamanhoSelecionado,
                           static_cast<int64_t>(escolhidas.size()), false);
        TJanelaProgresso& janela = *porta.JanelaProgresso();
        int64_t tamanhoRestaurado = 0;

        for (const auto& [nome, entrada] : escolhidas) {
            if (!continuar) {
                break;
            }
            arquivoSendoRestaurado = destino + (restaurarPastas ? nome : NomeDoArquivo(nome));
            janela.SetStatus(WideString());
            janela.SetMensagem(arquivoZIP);
            janela.SetArquivo(arquivoSendoRestaurado);
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            continuar = janela.ContinuaProcessando();
            if (!continuar) {
                pResumo.Registra(TDesfecho::Cancelado);
                break;
            }

            int64_t tamanho = 0;
            bool continua = true;
            restauracao.cancelamentoPedido = false;
            try {
                tamanho = zip->ExtractFile(nome, destino, restaurarPastas,
                                           entrada ? entrada->pCentralDir : nullptr);
                ++pResumo.restaurados;
                RegistraPerdas(arquivoSendoRestaurado, zip->PerdasDoUltimoArquivo());
            } catch (const WideException&) {
                continua =
                    TrataFalhaDeArquivo(arquivoSendoRestaurado, arquivoZIP, destino, simParaTodos);
            }
            AcumulaLimitado(tamanhoRestaurado, tamanho);
            restauracao.bytesRestaurados = tamanhoRestaurado;
            restauracao.arquivosRestaurados += 1;
            janela.SetQuantArquivosParcial(restauracao.arquivosRestaurados);
            janela.ContinuaProcessando();
            if (!continua) {
                continuar = false;
                limpeza();
                return false;
            }
        }

        if (continuar) {
            if (restaurarTodos) {
                janela.SetMensagem(W("Criando pastas vazias..."));
                janela.SetArquivo(WideString());
            }
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            janela.ContinuaProcessando();
            if (restaurarPastas && GravaNoDestino()) {
                const bool pastasOk = RestauraPastas(destino, [&] {
                    if (restaurarTodos) {
                        return zip->ExtractDirectories(destino, simParaTodos);
                    }
                    zip->RestoreDirectoriesAtribs(destino);
                    return int64_t{0};
                });
                if (!pastasOk) {
                    limpeza();
                    return false;
                }
            }
        }
        sucesso = continuar;
        zip->EndExtracting();
    } catch (...) {
        limpeza();
        throw;
    }
    limpeza();
    return sucesso;
}
