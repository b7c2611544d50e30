// The in-page player of an album page. The page works without it: every song
// stays a plain link to its file. With it, a click on a song plays it here, the
// next song follows when one ends or fails to load, and the system's media keys
// and keyboard (space, left and right arrows) control it. A page marked
// data-bar (the pages for today's browsers) gets a bar fixed at its foot with
// its own buttons, the song playing, its position and length. ASCII only: the
// pages declare no character set.
(function () {
    'use strict';
    var audio = document.getElementById('musalbum-player');
    if (!audio || !audio.play)
        return;
    var modern = audio.hasAttribute('data-bar');

    // The song links: the page's marked song links, or the first data-songs
    // links after the player, in page order.
    var count = parseInt(audio.getAttribute('data-songs'), 10) || 0;
    var songs = [];
    if (modern) {
        songs = Array.prototype.slice.call(document.querySelectorAll('.songs a.song'));
    } else {
        var links = document.getElementsByTagName('a');
        for (var i = 0; i < links.length && songs.length < count; i++) {
            if (audio.compareDocumentPosition(links[i]) & Node.DOCUMENT_POSITION_FOLLOWING)
                songs.push(links[i]);
        }
    }
    if (songs.length === 0)
        return;

    var artist = audio.getAttribute('data-artist') || '';
    var heading = document.getElementsByTagName('h1')[0];
    var album = heading ? heading.textContent.trim() : '';
    var cover = null;
    for (var j = 0; j < document.images.length; j++) {
        if (document.images[j].compareDocumentPosition(audio) & Node.DOCUMENT_POSITION_FOLLOWING) {
            cover = document.images[j].currentSrc || document.images[j].src;
            break;
        }
    }
    var current = 0;
    // Whether the visitor wants sound: a song that fails then gives way to the next.
    var wanted = false;

    // The page may name the buttons in its language; the symbols alone say nothing
    // to a screen reader.
    function button(text, label, action) {
        var b = document.createElement('button');
        b.type = 'button';
        b.textContent = text;
        if (label) {
            b.setAttribute('aria-label', label);
            b.title = label;
        }
        b.addEventListener('click', action);
        return b;
    }

    var SVG = 'http://www.w3.org/2000/svg';
    var ICONS = {
        previous: 'M6 6h2v12H6zM9.5 12l8.5 6V6z',
        play: 'M8 5v14l11-7z',
        pause: 'M6 5h4v14H6zM14 5h4v14h-4z',
        next: 'M6 18l8.5-6L6 6zM16 6h2v12h-2z'
    };
    function icon(b, name) {
        while (b.firstChild)
            b.removeChild(b.firstChild);
        var svg = document.createElementNS(SVG, 'svg');
        svg.setAttribute('viewBox', '0 0 24 24');
        svg.setAttribute('aria-hidden', 'true');
        svg.setAttribute('focusable', 'false');
        var path = document.createElementNS(SVG, 'path');
        path.setAttribute('d', ICONS[name]);
        svg.appendChild(path);
        b.appendChild(svg);
    }

    var bar = document.createElement('div');
    bar.className = 'musalbum-bar';
    var toggleButton = null, nowTitle = null, nowTime = null, seek = null;
    if (modern) {
        var previousButton = button('', audio.getAttribute('data-previous'), previous);
        icon(previousButton, 'previous');
        toggleButton = button('', audio.getAttribute('data-play'), toggle);
        toggleButton.className = 'toggle';
        icon(toggleButton, 'play');
        var nextButton = button('', audio.getAttribute('data-next'), next);
        icon(nextButton, 'next');
        var now = document.createElement('div');
        now.className = 'now';
        nowTitle = document.createElement('span');
        nowTitle.className = 'now-title';
        nowTime = document.createElement('span');
        nowTime.className = 'now-time';
        now.appendChild(nowTitle);
        now.appendChild(nowTime);
        seek = document.createElement('input');
        seek.type = 'range';
        seek.min = '0';
        seek.max = '0';
        seek.step = '1';
        seek.value = '0';
        seek.setAttribute('aria-label', audio.getAttribute('data-position') || '');
        seek.addEventListener('input', function () {
            if (isFinite(audio.duration))
                audio.currentTime = Number(seek.value);
        });
        bar.appendChild(previousButton);
        bar.appendChild(toggleButton);
        bar.appendChild(nextButton);
        bar.appendChild(now);
        bar.appendChild(seek);
        bar.appendChild(audio);
        document.body.appendChild(bar);
        document.body.classList.add('with-bar');
    } else {
        var style = document.createElement('style');
        style.textContent =
            '.musalbum-bar{margin:0.5em 0;white-space:nowrap}' +
            '.musalbum-bar audio{vertical-align:middle;max-width:70%}' +
            '.musalbum-bar button{vertical-align:middle;min-width:2.5em}' +
            'a.musalbum-playing{font-weight:bold}' +
            'a.musalbum-playing::before{content:"\\25B6\\00A0"}';
        document.head.appendChild(style);
        audio.parentNode.insertBefore(bar, audio);
        bar.appendChild(button('\u25C0\u25C0', audio.getAttribute('data-previous'), previous));
        bar.appendChild(audio);
        bar.appendChild(button('\u25B6\u25B6', audio.getAttribute('data-next'), next));
        audio.hidden = false;
    }

    function row(i) {
        return modern ? songs[i].closest('li') : songs[i];
    }

    function title(i) {
        if (modern)
            return songs[i].firstElementChild ? songs[i].firstElementChild.textContent.trim() : songs[i].textContent.trim();
        return songs[i].textContent.replace(/^\s*\d+\.\s/, '').trim();
    }

    function mark(i) {
        for (var k = 0; k < songs.length; k++) {
            row(k).classList.toggle(modern ? 'playing' : 'musalbum-playing', k === i);
            if (k === i)
                songs[k].setAttribute('aria-current', 'true');
            else
                songs[k].removeAttribute('aria-current');
        }
    }

    // m:ss, or h:mm:ss from an hour on.
    function clock(seconds) {
        var t = Math.max(0, Math.round(seconds || 0));
        var h = Math.floor(t / 3600), m = Math.floor(t / 60) % 60, s = t % 60;
        return (h > 0 ? h + ':' + (m < 10 ? '0' : '') + m : String(m)) + ':' + (s < 10 ? '0' : '') + s;
    }

    // The bar's song, position and length; the length the page names until the file says.
    function showTime() {
        if (!modern)
            return;
        if (!audio.getAttribute('src')) {
            var named = row(current).querySelector('.len');
            nowTime.textContent = '0:00' + (named && named.textContent ? ' / ' + named.textContent : '');
            return;
        }
        var length = row(current).querySelector('.len');
        var known = isFinite(audio.duration) && audio.duration > 0;
        var total = known ? clock(audio.duration) : (length ? length.textContent : '');
        var text = clock(audio.currentTime) + (total ? ' / ' + total : '');
        nowTime.textContent = text;
        seek.max = known ? String(Math.floor(audio.duration)) : '0';
        seek.value = String(Math.floor(audio.currentTime || 0));
        seek.setAttribute('aria-valuetext', text);
    }

    function showSong() {
        if (!modern)
            return;
        nowTitle.textContent = title(current);
        showTime();
    }

    function showState() {
        if (!modern)
            return;
        var playing = !audio.paused;
        icon(toggleButton, playing ? 'pause' : 'play');
        var label = audio.getAttribute(playing ? 'data-pause' : 'data-play');
        toggleButton.setAttribute('aria-label', label);
        toggleButton.title = label;
    }

    function describe() {
        if (!('mediaSession' in navigator) || typeof MediaMetadata === 'undefined')
            return;
        var data = { title: title(current), artist: artist, album: album };
        if (cover)
            data.artwork = [{ src: cover }];
        navigator.mediaSession.metadata = new MediaMetadata(data);
    }

    // Loads song i without playing it.
    function load(i) {
        current = i;
        audio.src = songs[i].href;
        showSong();
    }

    function play(i) {
        if (i < 0 || i >= songs.length)
            return;
        load(i);
        resume();
    }

    function resume() {
        wanted = true;
        var started = audio.play();
        if (started && started.catch)
            started.catch(function () {});
    }

    function pause() {
        wanted = false;
        audio.pause();
    }

    function toggle() {
        if (!audio.getAttribute('src'))
            play(current);
        else if (audio.paused)
            resume();
        else
            pause();
    }

    function next() {
        if (current + 1 < songs.length)
            play(current + 1);
    }

    // Back to the start of the song, or to the one before when it has just begun.
    function previous() {
        if (!audio.getAttribute('src'))
            return;
        if (audio.currentTime > 3 || current === 0)
            audio.currentTime = 0;
        else
            play(current - 1);
    }

    songs.forEach(function (link, i) {
        link.addEventListener('click', function (e) {
            // Other buttons and modifier keys keep the link's own meaning.
            if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey)
                return;
            e.preventDefault();
            if (i === current && audio.currentSrc && !row(i).classList.contains('failed'))
                toggle();
            else
                play(i);
        });
    });

    audio.addEventListener('play', function () {
        wanted = true;
        mark(current);
        describe();
        showState();
        if (modern && row(current).scrollIntoView)
            row(current).scrollIntoView({ block: 'nearest' });
    });
    audio.addEventListener('pause', function () {
        showState();
    });
    audio.addEventListener('timeupdate', showTime);
    audio.addEventListener('durationchange', showTime);
    audio.addEventListener('ended', function () {
        if (current + 1 < songs.length)
            play(current + 1);
    });
    // A song that cannot be played is marked so, and the next one follows.
    audio.addEventListener('error', function () {
        if (!audio.getAttribute('src'))
            return;
        var failed = current;
        var r = row(failed);
        r.classList.remove(modern ? 'playing' : 'musalbum-playing');
        songs[failed].removeAttribute('aria-current');
        r.classList.add('failed');
        var note = audio.getAttribute('data-failed');
        if (modern && note && !r.querySelector('.failed-note')) {
            var span = document.createElement('span');
            span.className = 'failed-note';
            span.textContent = '(' + note + ')';
            songs[failed].appendChild(span);
        }
        showState();
        if (wanted && failed + 1 < songs.length)
            play(failed + 1);
    });

    document.addEventListener('keydown', function (e) {
        if (e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey)
            return;
        var t = e.target;
        if (t === audio || (t && (/^(INPUT|TEXTAREA|SELECT|BUTTON)$/.test(t.tagName) || t.isContentEditable)))
            return;
        if (e.key === ' ' || e.key === 'Spacebar')
            toggle();
        else if (e.key === 'ArrowRight')
            next();
        else if (e.key === 'ArrowLeft')
            previous();
        else
            return;
        e.preventDefault();
    });

    if ('mediaSession' in navigator) {
        var actions = { play: function () { if (audio.paused) toggle(); }, pause: pause,
                        previoustrack: previous, nexttrack: next };
        Object.keys(actions).forEach(function (name) {
            try {
                navigator.mediaSession.setActionHandler(name, actions[name]);
            } catch (err) {
                // An action this browser does not know.
            }
        });
    }

    // "Play all" plays the album here; without this script it opens the playlist.
    var playAll = document.querySelector ? document.querySelector('a.musalbum-play-all') : null;
    if (playAll) {
        playAll.addEventListener('click', function (e) {
            if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey)
                return;
            e.preventDefault();
            play(0);
        });
    }

    // The player's own play button starts with the first song. The bar's button
    // loads it when pressed: the page's start sets up no media for a song not asked for.
    if (modern)
        showSong();
    else
        load(0);
})();
