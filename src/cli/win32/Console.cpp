// O console no Windows. Num console, o texto sai em UTF-16 por WriteConsoleW e as
// respostas entram por ReadConsoleW; redirecionados para arquivo ou pipe, stdout e
// stderr recebem os bytes UTF-8 sem conversão de fim de linha (como no Linux). Os
// argumentos vêm da linha de comando larga.
#include <windows.h>
// depois do windows.h
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "cli/Interrupcao.h"
#include "cli/Sistema.h"

namespace console {

namespace {

// O console interpreta as sequências de controle (Windows 10 em diante): a linha
// de progresso se apaga com "\r\033[K"; sem isso, com brancos até a largura.
std::string apagaLinha = "\r\033[K";

HANDLE Handle(Fluxo f) {
    return GetStdHandle(f == Fluxo::Saida ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

std::FILE* Stdio(Fluxo f) {
    return f == Fluxo::Saida ? stdout : stderr;
}

bool EhConsole(HANDLE h) {
    DWORD modo = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) != 0;
}

std::wstring Largo(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring r(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
}

std::string Utf8(const wchar_t* texto, size_t tamanho) {
    if (tamanho == 0) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, texto, static_cast<int>(tamanho), nullptr, 0,
                                      nullptr, nullptr);
    std::string r(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto, static_cast<int>(tamanho), r.data(), n, nullptr,
                        nullptr);
    return r;
}

void EscreveNoHandle(HANDLE h, std::string_view utf8) {
    if (EhConsole(h)) {
        const std::wstring largo = Largo(utf8);
        size_t feito = 0;
        while (feito < largo.size()) {
            DWORD n = 0;
            const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(largo.size() - feito, 8192));
            if (!WriteConsoleW(h, largo.data() + feito, pedaco, &n, nullptr) || n == 0) {
                interrupcao::MarcaSaidaFechada();
                return;
            }
            feito += n;
        }
        return;
    }
    size_t feito = 0;
    while (feito < utf8.size()) {
        DWORD n = 0;
        const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(utf8.size() - feito, 1 << 20));
        if (!WriteFile(h, utf8.data() + feito, pedaco, &n, nullptr) || n == 0) {
            interrupcao::MarcaSaidaFechada();  // um pipe sem leitor: ERROR_NO_DATA
            return;
        }
        feito += n;
    }
}

// Restaura o modo do console da entrada ao sair (a senha sem eco).
class ModoDaEntrada {
  public:
    ModoDaEntrada(HANDLE h, bool semEco) : pH(h) {
        if (semEco && GetConsoleMode(h, &pAntes)) {
            pAtivo = SetConsoleMode(h, pAntes & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
        }
    }
    ~ModoDaEntrada() {
        if (pAtivo) {
            SetConsoleMode(pH, pAntes);
            EscreveDireto(Fluxo::Erros, "\n");
        }
    }
    ModoDaEntrada(const ModoDaEntrada&) = delete;
    ModoDaEntrada& operator=(const ModoDaEntrada&) = delete;

  private:
    HANDLE pH;
    DWORD pAntes = 0;
    bool pAtivo = false;
};

// Uma linha de uma entrada redirecionada (arquivo ou pipe), byte a byte, em UTF-8
// como veio; um pipe prende a leitura até a linha chegar (a vigia da interrupção
// encerra o programa se for preciso).
std::optional<std::string> LeLinhaDeArquivoOuPipe(HANDLE entrada) {
    std::string linha;
    for (;;) {
        char c = 0;
        DWORD n = 0;
        if (!ReadFile(entrada, &c, 1, &n, nullptr) || n == 0) {
            return linha.empty() ? std::nullopt : std::optional(linha);
        }
        if (c == '\n') {
            return linha;
        }
        linha += c;
    }
}

}  // namespace

std::vector<std::string> Argumentos(int, char**) {
    std::vector<std::string> r;
    int n = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
    if (args == nullptr) {
        return r;
    }
    for (int i = 1; i < n; ++i) {
        r.push_back(Utf8(args[i], wcslen(args[i])));
    }
    LocalFree(args);
    return r;
}

void Prepara() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const HANDLE erros = Handle(Fluxo::Erros);
    DWORD modo = 0;
    if (EhConsole(erros) && GetConsoleMode(erros, &modo) &&
        !SetConsoleMode(erros, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        const int largura = GetConsoleScreenBufferInfo(erros, &info) ? info.dwSize.X : 80;
        apagaLinha = "\r" + std::string(static_cast<size_t>(std::max(largura - 1, 1)), ' ') + "\r";
    }
}

bool EhTerminal(Fluxo fluxo) {
    return EhConsole(Handle(fluxo));
}

bool EntradaEhTerminal() {
    return EhConsole(GetStdHandle(STD_INPUT_HANDLE));
}

void Escreve(Fluxo fluxo, std::string_view utf8) {
    if (EhTerminal(fluxo)) {
        std::fflush(Stdio(fluxo));
        EscreveNoHandle(Handle(fluxo), utf8);
        return;
    }
    if (std::fwrite(utf8.data(), 1, utf8.size(), Stdio(fluxo)) != utf8.size()) {
        interrupcao::MarcaSaidaFechada();
    }
}

void EscreveDireto(Fluxo fluxo, std::string_view utf8, bool esvazia) {
    if (esvazia && std::fflush(Stdio(fluxo)) != 0) {
        interrupcao::MarcaSaidaFechada();
    }
    EscreveNoHandle(Handle(fluxo), utf8);
}

std::string_view ApagaLinha() {
    return apagaLinha;
}

std::optional<std::string> LeLinha(bool semEco) {
    const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    if (!EhConsole(entrada)) {
        return LeLinhaDeArquivoOuPipe(entrada);
    }
    ModoDaEntrada modo(entrada, semEco);
    std::wstring linha;
    for (;;) {
        if (interrupcao::Pedida()) {
            return std::nullopt;
        }
        // A entrada fica sinalizada com qualquer evento do console; a leitura em
        // modo de linha volta com a linha inteira (ou vazia num Ctrl+C).
        const DWORD r = WaitForSingleObject(entrada, 100);
        if (r == WAIT_TIMEOUT) {
            continue;
        }
        if (r != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        wchar_t buf[256];
        DWORD n = 0;
        if (!ReadConsoleW(entrada, buf, 256, &n, nullptr)) {
            return std::nullopt;
        }
        linha.append(buf, n);
        const size_t fim = linha.find(L'\n');
        if (fim != std::wstring::npos) {
            linha.resize(fim);
            if (!linha.empty() && linha.back() == L'\r') {
                linha.pop_back();
            }
            // Ctrl+Z no começo da linha: fim da entrada.
            if (!linha.empty() && linha.front() == L'\x1a') {
                return std::nullopt;
            }
            return Utf8(linha.data(), linha.size());
        }
    }
}

std::optional<std::string> Variavel(const char* nome) {
    // Larga, para não passar pela página de código ANSI.
    const std::wstring largo = Largo(nome);
    const DWORD n = GetEnvironmentVariableW(largo.c_str(), nullptr, 0);
    if (n == 0) {
        return std::nullopt;
    }
    std::wstring valor(n, L'\0');
    const DWORD usados = GetEnvironmentVariableW(largo.c_str(), valor.data(), n);
    return Utf8(valor.data(), usados);
}

}  // namespace console
