# bash completion for setwell-cli: commands, options and the series.

_setwell_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="ports install count remove doctor"
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands help --help --version" -- "$cur")
        return
    fi
    local options
    case ${COMP_WORDS[1]} in
    install) options="--series --port --usb --serial --default --driverless --printer-app --help" ;;
    count | remove) options="--series --printer-app --help" ;;
    doctor) options="--fix --json --help" ;;
    help)
        ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return ;;
    *) options="--help" ;;
    esac
    case $prev in
    --series)
        mapfile -t COMPREPLY < <(compgen -W "80 76 57 58" -- "$cur")
        return ;;
    --serial)
        mapfile -t COMPREPLY < <(compgen -W "9600,n,8,1,p 19200,n,8,1,p 38400,n,8,1,p
                                             115200,n,8,1,p 9600,n,8,1,x 9600,n,8,1,none" -- "$cur")
        return ;;
    --port)
        return ;;
    --printer-app)
        mapfile -t COMPREPLY < <(compgen -W "ipp://localhost:8000" -- "$cur")
        return ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}

complete -F _setwell_cli setwell-cli
