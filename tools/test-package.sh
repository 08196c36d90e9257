#!/bin/sh
# Package check: builds the Debian package, installs it, tries the installed program, removes it.
#   tools/test-package.sh [BUILD_DIR]   (default: the build/ beside tools/; needs root, as on CI)
# The build directory must hold a built zarvex. The machine is left as it was:
# the package and every package it pulled in are purged again, also after a failure.
# shellcheck disable=SC2016,SC2317 # sh -c scripts take $1; functions run through check and trap
set -u
buildDir=${1:-$(dirname "$0")/../build}
[ -f "$buildDir/CPackConfig.cmake" ] || { echo "package: $buildDir is no configured build directory" >&2; exit 1; }
buildDir=$(cd "$buildDir" && pwd)

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() {  # check NAME COMMAND...: one pass or fail from the command's status
    name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
finish() {
    echo "package: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

if [ "$(id -u)" != 0 ]; then
    echo "package: skipped, installing a package needs root"
    exit 0
fi
isInstalled() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }
if isInstalled zarvex; then
    # Someone's own zarvex is not ours to replace or remove.
    echo "package: zarvex is already installed here; remove it first (apt-get purge zarvex)" >&2
    exit 1
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt reads the package as its own unprivileged user
pulledIn=""        # packages that the install added besides zarvex
installed=0        # 1 from the start of the install until the purge succeeded
aptGet() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"; }
purgePackage() {
    # shellcheck disable=SC2086 # one word per package
    aptGet purge zarvex $pulledIn >"$work/purge.log" 2>&1
}
listPackages() { dpkg-query -W -f='${Package}\n' | sort; }
findPulledIn() {
    listPackages >"$work/after"
    pulledIn=$(comm -13 "$work/before" "$work/after" | grep -vx zarvex | tr '\n' ' ')
}
cleanUp() {
    # An install cut short may have left the package or some of its dependencies.
    if [ "$installed" = 1 ]; then
        findPulledIn
        if isInstalled zarvex || [ -n "$pulledIn" ]; then purgePackage; fi
    fi
    rm -rf "$work"
}
trap cleanUp EXIT
trap 'exit 1' INT TERM HUP

# Build the package into the scratch directory, so the build tree stays as it was.
if (cd "$buildDir" && cpack -G DEB -B "$work/cpack") >"$work/cpack.log" 2>&1; then
    pass "cpack builds the package"
else
    fail "cpack builds the package"
    cat "$work/cpack.log"
    finish
fi
deb=$(find "$work/cpack" -maxdepth 1 -name "zarvex_*.deb" | head -n 1)
if [ -z "$deb" ]; then
    fail "package file zarvex_*.deb"
    finish
fi
chmod 644 "$deb"
echo "# $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name and version" [ "$(field Package) $(field Version)" = "zarvex 0.2.3~beta" ]
check "section science" [ "$(field Section)" = science ]
depends=$(field Depends)
echo "# Depends: $depends"
check "Depends names the GLUT, GLU and OpenGL libraries" sh -c '
    echo "$1" | grep -q "libglut" && echo "$1" | grep -q "libglu1" && echo "$1" | grep -q -e "libopengl0" -e "libgl1"' sh "$depends"
check "Depends names ISA-L" sh -c 'echo "$1" | grep -q "libisal2"' sh "$depends"
check "the maintainer is the configured one" [ "$(field Maintainer)" = "$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$buildDir/CPackConfig.cmake")" ]

# lintian down to its informational level, with no override in the package.
# One kind of tag is no text of ours: a "misspelled word" that lintian's
# strings found only in machine code (four bytes of an instruction run), where
# no read-only data of the program holds it.
dpkg-deb -x "$deb" "$work/root"
inCodeOnly() {  # inCodeOnly LINE: a spelling-error-in-binary tag whose word no data section holds
    word=$(echo "$1" | sed -n 's/^I: zarvex: spelling-error-in-binary \([^ ]*\) .* \[\(.*\)\]$/\1/p')
    file=$(echo "$1" | sed -n 's/.*\[\(.*\)\]$/\1/p')
    [ -n "$word" ] || return 1
    objcopy -O binary --only-section=.rodata --only-section=.data "$work/root/$file" "$work/data.bin" 2>/dev/null || return 1
    ! grep -qaF -- "$word" "$work/data.bin"
}
lintianClean() {
    lintian -I --fail-on error,warning,info "$deb" 2>&1 | grep -v "running with root privileges" >"$work/lintian.log"
    : >"$work/lintian-ours.log"
    while IFS= read -r line; do
        if inCodeOnly "$line"; then echo "# not ours, in machine code: $line"; else echo "$line" >>"$work/lintian-ours.log"; fi
    done <"$work/lintian.log"
    [ ! -s "$work/lintian-ours.log" ]
}
check "lintian -I finds nothing" lintianClean
cat "$work/lintian-ours.log"

# Built with Debian's hardening flags (dpkg-buildflags): each program is a
# position-independent executable with read-only relocations bound at load,
# calls the stack protector and the fortified libc calls.
hardened() {  # hardened PROGRAM
    readelf -hW "$1" | grep -q "Type: *DYN" &&
        readelf -lW "$1" | grep -q GNU_RELRO &&
        readelf -dW "$1" | grep -q -e "(BIND_NOW)" -e "Flags:.* NOW" &&
        readelf --dyn-syms -W "$1" | grep -q " __stack_chk_fail" &&
        readelf --dyn-syms -W "$1" | grep -v __stack_chk_fail | grep -q " __[a-z]*_chk@"
}
for program in zarvex zarvex-window zarvex-png; do
    check "$program is built with the hardening flags (PIE, relro, bindnow, stack protector, fortify)" \
        hardened "$work/root/usr/bin/$program"
done
check "no program keeps the compiler's .comment section" sh -c '
    for p in "$1"/usr/bin/zarvex "$1"/usr/bin/zarvex-window "$1"/usr/bin/zarvex-png; do ! readelf -SW "$p" | grep -q " \.comment "; done' sh "$work/root"
check "the package overrides no lintian tag" sh -c '! dpkg-deb -c "$1" | grep -q lintian/overrides' sh "$deb"

listPackages >"$work/before"
installed=1
if aptGet install --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
    pass "apt-get installs the package"
else
    fail "apt-get installs the package"
    cat "$work/install.log"
    finish
fi
findPulledIn
[ -n "$pulledIn" ] && echo "# pulled in: $pulledIn"

# A slim system may tell dpkg to leave out man pages and docs; what it left
# out is then checked as the package holds it (the package's files are in
# $work/root since the lintian check).
isExcluded() {  # isExcluded PATH: a path-exclude rule of dpkg drops PATH
    cat /etc/dpkg/dpkg.cfg.d/* 2>/dev/null | awk '$1 == "path-exclude" { print $2 }' | {
        while read -r pattern; do
            # shellcheck disable=SC2254 # the rule is a glob
            case "$1" in $pattern) exit 0 ;; esac
        done
        exit 1
    }
}
installedPath() {  # installedPath PATH: PATH, or its packaged copy when dpkg left it out
    if [ ! -e "$1" ] && isExcluded "$1"; then
        echo "# dpkg leaves out $1 here: checking the packaged copy" >&2
        echo "$work/root$1"
    else
        echo "$1"
    fi
}

# Without an argument: the banner on standard output, the usage line, status 1.
env -u DISPLAY /usr/bin/zarvex </dev/null >"$work/out" 2>"$work/err"
status=$?
check "zarvex without argument: status 1" [ "$status" = 1 ]
check "zarvex without argument: banner" [ "$(cat "$work/out")" = "Starting Zarvex 0.2.3 beta" ]
check "zarvex without argument: usage line" [ "$(cat "$work/err")" = "Usage: /usr/bin/zarvex <inputfile> " ]

# The man page, compressed, is found by man and renders without a warning.
manPage=$(installedPath /usr/share/man/man1/zarvex.1.gz)
check "the man page is compressed with gzip" sh -c 'gzip -t "$1" 2>/dev/null' sh "$manPage"
if [ "$manPage" = /usr/share/man/man1/zarvex.1.gz ]; then
    check "man finds the page" [ "$(man -w zarvex 2>/dev/null)" = "$manPage" ]
fi
quiet() {  # quiet LOG COMMAND...: the command succeeds and warns of nothing
    log=$1
    shift
    "$@" >/dev/null 2>"$log" && [ ! -s "$log" ]
}
gzip -dc "$manPage" >"$work/zarvex.1" 2>/dev/null
check "groff renders the man page without warnings" quiet "$work/groff.log" groff -man -ww -z "$work/zarvex.1"
check "man -l renders the man page without warnings" quiet "$work/man.log" \
    env LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manPage"
cat "$work/groff.log" "$work/man.log"

desktop=/usr/share/applications/zarvex.desktop
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "the desktop entry starts zarvex --from-desktop" grep -qx "Exec=zarvex --from-desktop %f" "$desktop"
# The MIME types: those of the package file, each offered to zarvex by the desktop
# database that its trigger rebuilt.
mimeFile=/usr/share/mime/packages/zarvex.xml
mimeTypes=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mimeFile" 2>/dev/null | tr '\n' ' ')
echo "# MIME types: $mimeTypes"
check "the desktop entry lists every MIME type of the package" \
    [ "$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')" = "$mimeTypes" ]
for type in $mimeTypes; do
    check "zarvex opens $type" grep -qs "^$type=.*zarvex.desktop" /usr/share/applications/mimeinfo.cache
done
check "the MIME database knows the package's own types" \
    sh -c 'for t in $1; do [ -f "/usr/share/mime/$t.xml" ] || exit 1; done' sh "$mimeTypes"
# Each example is typed by its content, by xdg-mime (File::MimeInfo) and by GIO.
exampleType() {  # exampleType FILE: the type the example's kind has
    case "$1" in
    *.yrma.*) echo application/x-zarvex-yrma-output ;;
    *.gaussian.*) echo chemical/x-gaussian-log ;;
    *.gamess-*) echo chemical/x-gamess-output ;;
    *.priroda.*) echo application/x-zarvex-priroda-output ;;
    *) echo none ;;
    esac
}
typeBy() {  # typeBy TOOL FILE: the MIME type that the tool gives, without a desktop to ask
    case "$1" in
    xdg-mime) env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query filetype "$2" 2>/dev/null ;;
    gio) gio info -a standard::content-type "$2" 2>/dev/null | sed -n 's/^ *standard::content-type: //p' ;;
    esac
}
# chemical-mime-data names every *.out chemical/x-gulp, and GIO keeps a name's one type without looking in.
isInstalled chemical-mime-data && gulpNames=1 || gulpNames=0
docDir=$(installedPath /usr/share/doc/zarvex/README.md)
docDir=${docDir%/README.md}
mkdir "$work/examples"
cp "$docDir"/examples/* "$work/examples/"
for tool in xdg-mime gio; do
    typesOk=1
    for example in "$work"/examples/*; do
        case "$tool $gulpNames $example" in "gio 1 "*.out) continue ;; esac
        got=$(typeBy "$tool" "$example")
        [ "$got" = "$(exampleType "$example")" ] || { typesOk=0; echo "# $tool: $(basename "$example") is $got"; }
    done
    check "$tool types every example by its content" [ "$typesOk" = 1 ]
done

# The icon at every size of the hicolor theme, and its scalable source.
pngSize() {  # pngSize FILE: "width height" of a PNG image
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    # shellcheck disable=SC2046 # one word per byte
    set -- $(od -An -j16 -N8 -tu1 "$1")
    echo "$(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4)) $(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8))"
}
iconsOk=1
for size in 16 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/zarvex.png
    [ "$(pngSize "$icon" 2>/dev/null)" = "$size $size" ] || { iconsOk=0; echo "# no $size-pixel PNG $icon"; }
done
check "PNG icons at 16, 24, 32, 48, 64, 128 and 256 pixels" [ "$iconsOk" = 1 ]
check "the scalable icon" grep -qs "<svg" /usr/share/icons/hicolor/scalable/apps/zarvex.svg

# The console actions without the window's libraries; the window by the
# installed zarvex-window beside zarvex, which the usage line above came through.
check "zarvex-window is installed beside zarvex" test -x /usr/bin/zarvex-window
check "zarvex links no GL, GLUT or X library" sh -c '
    needed=$(objdump -p /usr/bin/zarvex | awk "\$1 == \"NEEDED\" { print \$2 }")
    [ -n "$needed" ] && ! echo "$needed" | grep -q -e "^libGL" -e "^libOpenGL" -e "^libglut" -e "^libX11"'
env -u DISPLAY /usr/bin/zarvex --xyz "$docDir/examples/benzene.gaussian.log" </dev/null >"$work/out" 2>"$work/err"
status=$?
check "zarvex --xyz writes an installed example without a display" \
    sh -c '[ "$1" = 0 ] && [ "$(head -n 1 "$2")" = 12 ] && [ ! -s "$3" ]' sh "$status" "$work/out" "$work/err"

# The picture without a display, by the installed zarvex-png beside zarvex.
check "zarvex-png is installed beside zarvex" test -x /usr/bin/zarvex-png
check "zarvex-png links OSMesa and no libGL" sh -c '
    needed=$(objdump -p /usr/bin/zarvex-png | awk "\$1 == \"NEEDED\" { print \$2 }")
    echo "$needed" | grep -q "^libOSMesa" && ! echo "$needed" | grep -q -e "^libGL\.so" -e "^libglut"'
env -u DISPLAY /usr/bin/zarvex-png --size 64x48 "$work/benzene.png" "$docDir/examples/benzene.gaussian.log" </dev/null >"$work/out" 2>"$work/err"
status=$?
drawnSize=$(pngSize "$work/benzene.png" 2>/dev/null || true)
check "zarvex-png draws an installed example without a display" \
    sh -c '[ "$1" = 0 ] && [ "$2" = "64 48" ] && [ ! -s "$3" ]' sh "$status" "$drawnSize" "$work/err"
cat "$work/err"

metainfo=/usr/share/metainfo/org.zarvex.Zarvex.metainfo.xml
check "appstreamcli validate passes the metadata" sh -c 'appstreamcli validate --no-net "$1" >"$2" 2>&1' sh "$metainfo" "$work/appstream.log"
grep -v -e "^$" -e "Validation was successful" "$work/appstream.log"

check "copyright in the machine-readable format" \
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$docDir/copyright"
check "the changelog's latest entry is this version" \
    sh -c '[ "$(gzip -dc "$1" | head -n 1 | cut -d " " -f 1,2)" = "zarvex (0.2.3~beta)" ]' sh "$docDir/changelog.gz"
check "README in /usr/share/doc/zarvex" test -s "$docDir/README.md"

# Each installed example is recognised and read: without a display the run
# ends only at the window, after the file was accepted.
examplesOk=1
for example in "$docDir"/examples/*; do
    env -u DISPLAY /usr/bin/zarvex "$example" </dev/null >/dev/null 2>"$work/err"
    if grep -q -e "Incorrect file type." -e "Can't find cartesian coordinates." "$work/err"; then
        examplesOk=0
        echo "# $example: $(cat "$work/err")"
    fi
done
check "the installed program reads every installed example" [ "$examplesOk" = 1 ]

# Removal leaves nothing of the package and no package it pulled in.
dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $6 }' | grep -v '/$' >"$work/files"
if purgePackage; then
    installed=0
    pass "apt-get purges the package"
else
    fail "apt-get purges the package"
    cat "$work/purge.log"
fi
check "zarvex is no longer installed" sh -c '! dpkg-query -W -f="\${Status}" zarvex 2>/dev/null | grep -q "ok installed"'
left=""
while read -r path; do
    [ -e "$path" ] && left="$left $path"
done <"$work/files"
[ -d /usr/share/doc/zarvex ] && left="$left /usr/share/doc/zarvex"
[ -n "$left" ] && echo "# left behind:$left"
check "no file of the package is left" [ -z "$left" ]
grep -qs "zarvex.desktop" /usr/share/applications/mimeinfo.cache && echo "# mimeinfo.cache still names zarvex.desktop"
check "the MIME cache no longer names the desktop entry" \
    sh -c '! grep -qs zarvex.desktop /usr/share/applications/mimeinfo.cache'
# The MIME database, rebuilt by its trigger, has forgotten the package's types; the
# established ones stay known when chemical-mime-data defines them too.
check "the MIME database no longer knows the package's own types" \
    sh -c '! ls /usr/share/mime/application/x-zarvex-* >/dev/null 2>&1'
for tool in xdg-mime gio; do
    typesOk=1
    for example in "$work"/examples/*; do
        got=$(typeBy "$tool" "$example")
        case "$got" in
        application/x-zarvex-*) typesOk=0 ;;
        chemical/*) isInstalled chemical-mime-data || typesOk=0 ;;
        esac
        [ "$typesOk" = 1 ] || echo "# $tool after the purge: $(basename "$example") is $got"
    done
    check "$tool no longer gives the examples the package's types" [ "$typesOk" = 1 ]
done
listPackages >"$work/end"
check "the installed packages are those of before" cmp -s "$work/before" "$work/end"

finish
